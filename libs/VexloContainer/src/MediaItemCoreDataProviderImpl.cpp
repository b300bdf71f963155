/*
 * Looks up, saves and removes media items by uuid or by object, with results delivered through
 * publishers except in fetchNow. A single uuid is looked up in the main context, a list of them in
 * m_context. An object the caller already holds is saved or removed by the context that owns it,
 * with the main context as fallback. Removal by uuid is a lookup chained to a removal, so a failed
 * lookup ends the chain before anything is removed.
 */
#include <optional>

#include "Reactive/MergeMany.h"
#include "VexloContainer/MediaItemCoreDataProvider.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloContainer {

namespace {

using MediaItemPtr = MediaItemCoreDataProvider::MediaItemPtr;
using MediaItems = MediaItemCoreDataProvider::MediaItems;

Reactive::AnyPublisher<MediaItemPtr, Error> foundOnly(const Reactive::AnyPublisher<MediaItemPtr, Error>& lookup)
{
    // Null results are dropped, so a flatMap chained behind this is not called for a uuid without
    // a record.
    return lookup.compactMap(
        [](const MediaItemPtr& item) { return item ? std::optional<MediaItemPtr>(item) : std::nullopt; });
}

std::shared_ptr<ObjectContext> ownContextOr(const MediaItemPtr& item, const std::shared_ptr<ObjectContext>& fallback)
{
    auto own = item ? item->managedObjectContext() : nullptr;
    return own ? own : fallback;
}

} // namespace

MediaItemCoreDataProviderImpl::MediaItemCoreDataProviderImpl(const Uuid& userUUID,
                                                             std::shared_ptr<ObjectContext> context,
                                                             std::shared_ptr<ObjectContext> mainContext)
    : m_userUUID(userUUID), m_context(std::move(context)), m_mainContext(std::move(mainContext))
{}

MediaItemPtr MediaItemCoreDataProviderImpl::fetchNow(const Uuid& uuid)
{
    auto found =
        m_mainContext->performAndWait([this, &uuid] { return m_mainContext->fetch(MediaItem::fetchRequest(uuid)); });
    // A failed fetch and a missing record both give null, so the caller cannot tell them apart.
    return found && !found->empty() ? found->front() : nullptr;
}

Reactive::AnyPublisher<MediaItemPtr, Error> MediaItemCoreDataProviderImpl::fetch(const Uuid& uuid)
{
    return m_mainContext->fetchFirst(MediaItem::fetchRequest(uuid));
}

Reactive::AnyPublisher<MediaItems, Error> MediaItemCoreDataProviderImpl::fetch(const std::vector<Uuid>& uuids)
{
    // Uuids without a record leave no gap in the result: three uuids with one unknown give two
    // items.
    std::vector<Reactive::AnyPublisher<MediaItemPtr, Error>> lookups;
    for (const auto& uuid : uuids) {
        lookups.push_back(foundOnly(m_context->fetchFirst(MediaItem::fetchRequest(uuid))));
    }
    return Reactive::MergeMany<MediaItemPtr, Error>(std::move(lookups)).collect();
}

Reactive::AnyPublisher<MediaItemPtr, Error> MediaItemCoreDataProviderImpl::update(MediaItemPtr mediaItem)
{
    auto context = ownContextOr(mediaItem, m_mainContext);
    return context->saveAndReturn(std::move(mediaItem));
}

Reactive::AnyPublisher<Reactive::Void, Error> MediaItemCoreDataProviderImpl::remove(const Uuid& uuid)
{
    // The lambda holds its own reference to the context and none to this provider, which may be
    // gone when the lookup completes.
    auto context = m_context;
    return foundOnly(fetch(uuid)).flatMap([context](const MediaItemPtr& item) { return context->remove(item); });
}

Reactive::AnyPublisher<Reactive::Void, Error> MediaItemCoreDataProviderImpl::remove(const std::vector<Uuid>& uuids)
{
    auto context = m_context;
    return fetch(uuids).flatMap([context](const MediaItems& items) { return context->remove(items); });
}

Reactive::AnyPublisher<Reactive::Void, Error> MediaItemCoreDataProviderImpl::remove(const MediaItemPtr& mediaItem)
{
    return ownContextOr(mediaItem, m_mainContext)->remove(mediaItem);
}

Reactive::AnyPublisher<Reactive::Void, Error> MediaItemCoreDataProviderImpl::remove(const MediaItems& mediaItems)
{
    // Calling front() on an empty vector is undefined, hence the test. The first item picks the
    // context for the whole list, so the items are expected to share one.
    auto context = mediaItems.empty() ? m_mainContext : ownContextOr(mediaItems.front(), m_mainContext);
    return context->remove(mediaItems);
}

} // namespace VexloContainer
