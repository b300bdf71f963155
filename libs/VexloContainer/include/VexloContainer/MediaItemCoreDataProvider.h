#pragma once

#include <memory>
#include <vector>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Void.h"
#include "VexloContainer/Error.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/Uuid.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

/// Finds, saves and deletes the catalogue's classes through the store's one-shot operations
/// (ObjectContext): done during the call on the context's own queue, queued there from any other
/// thread, which does not wait; finding nothing is never a failure.
/// Thread contract: any thread (fetchNow waits for the main queue); a result reaches subscribers
/// on the queue of the context used.
class VEXLOCONTAINER_EXPORT MediaItemCoreDataProvider {
public:
    using MediaItemPtr = std::shared_ptr<MediaItem>;
    using MediaItems = std::vector<MediaItemPtr>;

    virtual ~MediaItemCoreDataProvider() = default;

    /// The class with that identifier in the main context, returned directly; null when none
    /// or when the fetch fails.
    virtual MediaItemPtr fetchNow(const Uuid& uuid) = 0;
    /// The same as a publisher (null when none).
    virtual Reactive::AnyPublisher<MediaItemPtr, Error> fetch(const Uuid& uuid) = 0;
    /// The classes found for the identifiers, in their order, from the background context.
    virtual Reactive::AnyPublisher<MediaItems, Error> fetch(const std::vector<Uuid>& uuids) = 0;
    /// Saves the class's own context (or the main one) when it has changes; yields it.
    virtual Reactive::AnyPublisher<MediaItemPtr, Error> update(MediaItemPtr mediaItem) = 0;
    /// Looks the class up now (main context); deletes it on subscription (background context).
    virtual Reactive::AnyPublisher<Reactive::Void, Error> remove(const Uuid& uuid) = 0;
    /// Looks the classes up now; deletes all found by one batch deletion on subscription.
    virtual Reactive::AnyPublisher<Reactive::Void, Error> remove(const std::vector<Uuid>& uuids) = 0;
    /// Deletes the class now, on its own context (or the main one).
    virtual Reactive::AnyPublisher<Reactive::Void, Error> remove(const MediaItemPtr& mediaItem) = 0;
    /// Deletes the classes now, on the first one's context (or the main one).
    virtual Reactive::AnyPublisher<Reactive::Void, Error> remove(const MediaItems& mediaItems) = 0;
};

/// MediaItemCoreDataProvider over the background and the main context.
class VEXLOCONTAINER_EXPORT MediaItemCoreDataProviderImpl final : public MediaItemCoreDataProvider {
public:
    MediaItemCoreDataProviderImpl(const Uuid& userUUID, std::shared_ptr<ObjectContext> context,
                                  std::shared_ptr<ObjectContext> mainContext);

    MediaItemPtr fetchNow(const Uuid& uuid) override;
    Reactive::AnyPublisher<MediaItemPtr, Error> fetch(const Uuid& uuid) override;
    Reactive::AnyPublisher<MediaItems, Error> fetch(const std::vector<Uuid>& uuids) override;
    Reactive::AnyPublisher<MediaItemPtr, Error> update(MediaItemPtr mediaItem) override;
    Reactive::AnyPublisher<Reactive::Void, Error> remove(const Uuid& uuid) override;
    Reactive::AnyPublisher<Reactive::Void, Error> remove(const std::vector<Uuid>& uuids) override;
    Reactive::AnyPublisher<Reactive::Void, Error> remove(const MediaItemPtr& mediaItem) override;
    Reactive::AnyPublisher<Reactive::Void, Error> remove(const MediaItems& mediaItems) override;

    /// The rider the provider was made for; no operation filters by it.
    [[nodiscard]] const Uuid& userUUID() const noexcept { return m_userUUID; }

private:
    Uuid m_userUUID;
    std::shared_ptr<ObjectContext> m_context;
    std::shared_ptr<ObjectContext> m_mainContext;
};

} // namespace VexloContainer
