/*
 * Serves activity lookups, updates and removals on top of an object context. Most calls build a
 * request with Activity's static builders and return the context's publisher, so results and
 * errors reach the subscriber; fetchNow() alone blocks and returns a plain pointer. Lookups for
 * several keys run one request per key, drop the misses and gather the rest into one list. Removal
 * by UUID is a lookup chained to a delete.
 */
#include <optional>

#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/MergeMany.h"
#include "VexloContainer/ActivityCoreDataProvider.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloContainer {

namespace {

using ActivityPtr = ActivityCoreDataProvider::ActivityPtr;
using Activities = ActivityCoreDataProvider::Activities;

// Emits the activity only when one was found.
Reactive::AnyPublisher<ActivityPtr, Error> foundOnly(const Reactive::AnyPublisher<ActivityPtr, Error>& lookup)
{
    return lookup.compactMap(
        [](const ActivityPtr& activity) { return activity ? std::optional<ActivityPtr>(activity) : std::nullopt; });
}

Reactive::AnyPublisher<Activities, Error> collected(std::vector<Reactive::AnyPublisher<ActivityPtr, Error>> lookups)
{
    return Reactive::MergeMany<ActivityPtr, Error>(std::move(lookups)).collect();
}

// An activity that belongs to a context must be saved or removed through that one, since its
// changes are held there. The fallback covers a null activity and one without a context.
std::shared_ptr<ObjectContext> ownContextOr(const ActivityPtr& activity, const std::shared_ptr<ObjectContext>& fallback)
{
    auto own = activity ? activity->managedObjectContext() : nullptr;
    return own ? own : fallback;
}

} // namespace

ActivityCoreDataProviderImpl::ActivityCoreDataProviderImpl(std::shared_ptr<ObjectContext> context)
    : m_context(std::move(context))
{}

// Blocks until the context has run the fetch. Null means either that nothing matched or that the
// fetch failed; a failure shows only in the debug log, so callers who must tell the two apart need
// the publisher form.
ActivityPtr ActivityCoreDataProviderImpl::fetchNow(Date startTime1970)
{
    auto found = m_context->performAndWait(
        [this, startTime1970] { return m_context->fetch(Activity::fetchRequest(startTime1970)); });
    if (!found) {
        LogCentral::Logger::debug([&] { return found.error().message + " (" + toString(found.error().code) + ")"; },
                                  __FILE__, "fetch", LogCentral::GenericLogIdentifier);
        return nullptr;
    }
    return found->empty() ? nullptr : found->front();
}

Reactive::AnyPublisher<ActivityPtr, Error> ActivityCoreDataProviderImpl::fetch(Date startTime1970)
{
    return m_context->fetchFirst(Activity::fetchRequest(startTime1970));
}

// The result is not parallel to the input: a date without an activity leaves no gap, so three
// dates with one unknown give two activities. A date listed twice is looked up twice.
Reactive::AnyPublisher<Activities, Error> ActivityCoreDataProviderImpl::fetch(const std::vector<Date>& startTime1970)
{
    std::vector<Reactive::AnyPublisher<ActivityPtr, Error>> lookups;
    for (const Date date : startTime1970) {
        lookups.push_back(foundOnly(fetch(date)));
    }
    return collected(std::move(lookups));
}

Reactive::AnyPublisher<ActivityPtr, Error> ActivityCoreDataProviderImpl::fetch(const Uuid& uuid)
{
    return m_context->fetchFirst(Activity::fetchRequest(uuid));
}

Reactive::AnyPublisher<Activities, Error> ActivityCoreDataProviderImpl::fetch(const std::vector<Uuid>& uuids)
{
    std::vector<Reactive::AnyPublisher<ActivityPtr, Error>> lookups;
    for (const auto& uuid : uuids) {
        lookups.push_back(foundOnly(fetch(uuid)));
    }
    return collected(std::move(lookups));
}

Reactive::AnyPublisher<Activities, Error> ActivityCoreDataProviderImpl::fetchActivities(const Uuid& userUUID)
{
    return m_context->fetchRequest(Activity::defaultFetchRequest(userUUID));
}

Reactive::AnyPublisher<Activities, Error> ActivityCoreDataProviderImpl::fetchActitivitiesUploaded(const Uuid& userUUID)
{
    return m_context->fetchRequest(Activity::activitiesUploaded(userUUID));
}

Reactive::AnyPublisher<ActivityPtr, Error> ActivityCoreDataProviderImpl::update(ActivityPtr activity)
{
    // The context is read before the next statement moves the pointer away.
    auto context = ownContextOr(activity, m_context);
    return context->saveAndReturn(std::move(activity));
}

Reactive::AnyPublisher<Reactive::Void, Error> ActivityCoreDataProviderImpl::remove(const Uuid& uuid)
{
    // The lambda holds its own reference to the context instead of this, so the removal can still
    // run after the provider is gone.
    auto context = m_context;
    // An unknown UUID emits nothing from foundOnly(), so remove() is not called for it and never
    // sees a null activity.
    return foundOnly(fetch(uuid)).flatMap([context](const ActivityPtr& activity) { return context->remove(activity); });
}

Reactive::AnyPublisher<Reactive::Void, Error> ActivityCoreDataProviderImpl::remove(const std::vector<Uuid>& uuids)
{
    auto context = m_context;
    // fetch() delivers one collected list, so the activities found are removed in a single call
    // rather than one by one.
    return fetch(uuids).flatMap([context](const Activities& activities) { return context->remove(activities); });
}

Reactive::AnyPublisher<Reactive::Void, Error> ActivityCoreDataProviderImpl::remove(const ActivityPtr& activity)
{
    return ownContextOr(activity, m_context)->remove(activity);
}

Reactive::AnyPublisher<Reactive::Void, Error> ActivityCoreDataProviderImpl::remove(const Activities& activities)
{
    return m_context->remove(activities);
}

} // namespace VexloContainer
