#pragma once

#include <memory>
#include <vector>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Void.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/Date.h"
#include "VexloContainer/Error.h"
#include "VexloContainer/Uuid.h"
#include "VexloContainer/VexloContainerExport.h"

namespace VexloContainer {

/// Finds, saves and deletes the rider's activities through the store's one-shot operations
/// (ObjectContext): done during the call on the provider's context's queue, queued there from any
/// other thread, which does not wait; their publishers replay the outcome, and finding nothing is
/// never a failure. Thread contract: any thread (fetchNow: any but the main thread, as it waits
/// for the context's queue); results reach subscribers on the queue of the context used;
/// returned activities belong to the context named per operation.
class VEXLOCONTAINER_EXPORT ActivityCoreDataProvider {
public:
    using ActivityPtr = std::shared_ptr<Activity>;
    using Activities = std::vector<ActivityPtr>;

    virtual ~ActivityCoreDataProvider() = default;

    /// The activity that started within one second of `startTime1970`, returned directly; null
    /// when none or when the fetch fails (the failure is written to standard output).
    virtual ActivityPtr fetchNow(Date startTime1970) = 0;
    /// The same as a publisher (null when none).
    virtual Reactive::AnyPublisher<ActivityPtr, Error> fetch(Date startTime1970) = 0;
    /// The activities found for the dates, in their order (dates without one are left out).
    virtual Reactive::AnyPublisher<Activities, Error> fetch(const std::vector<Date>& startTime1970) = 0;
    /// The activity with that identifier, or null.
    virtual Reactive::AnyPublisher<ActivityPtr, Error> fetch(const Uuid& uuid) = 0;
    /// The activities found for the identifiers, in their order.
    virtual Reactive::AnyPublisher<Activities, Error> fetch(const std::vector<Uuid>& uuids) = 0;
    /// All the rider's activities, newest first.
    virtual Reactive::AnyPublisher<Activities, Error> fetchActivities(const Uuid& userUUID) = 0;
    /// The rider's uploaded activities (with activityUrl), newest first.
    virtual Reactive::AnyPublisher<Activities, Error> fetchActitivitiesUploaded(const Uuid& userUUID) = 0;
    /// Saves the activity's own context (or the provider's) when it has changes; yields it.
    virtual Reactive::AnyPublisher<ActivityPtr, Error> update(ActivityPtr activity) = 0;
    /// Looks the activity up now; deletes it when the publisher is subscribed to (one empty
    /// value), or finishes without a value when there is none.
    virtual Reactive::AnyPublisher<Reactive::Void, Error> remove(const Uuid& uuid) = 0;
    /// Looks the activities up now; deletes all found by one batch deletion on subscription.
    virtual Reactive::AnyPublisher<Reactive::Void, Error> remove(const std::vector<Uuid>& uuids) = 0;
    /// Deletes the activity now, on its own context (or the provider's).
    virtual Reactive::AnyPublisher<Reactive::Void, Error> remove(const ActivityPtr& activity) = 0;
    /// Deletes the activities now, on the provider's context.
    virtual Reactive::AnyPublisher<Reactive::Void, Error> remove(const Activities& activities) = 0;
};

/// ActivityCoreDataProvider over one context (the program's shared background context).
class VEXLOCONTAINER_EXPORT ActivityCoreDataProviderImpl final : public ActivityCoreDataProvider {
public:
    explicit ActivityCoreDataProviderImpl(std::shared_ptr<ObjectContext> context);

    ActivityPtr fetchNow(Date startTime1970) override;
    Reactive::AnyPublisher<ActivityPtr, Error> fetch(Date startTime1970) override;
    Reactive::AnyPublisher<Activities, Error> fetch(const std::vector<Date>& startTime1970) override;
    Reactive::AnyPublisher<ActivityPtr, Error> fetch(const Uuid& uuid) override;
    Reactive::AnyPublisher<Activities, Error> fetch(const std::vector<Uuid>& uuids) override;
    Reactive::AnyPublisher<Activities, Error> fetchActivities(const Uuid& userUUID) override;
    Reactive::AnyPublisher<Activities, Error> fetchActitivitiesUploaded(const Uuid& userUUID) override;
    Reactive::AnyPublisher<ActivityPtr, Error> update(ActivityPtr activity) override;
    Reactive::AnyPublisher<Reactive::Void, Error> remove(const Uuid& uuid) override;
    Reactive::AnyPublisher<Reactive::Void, Error> remove(const std::vector<Uuid>& uuids) override;
    Reactive::AnyPublisher<Reactive::Void, Error> remove(const ActivityPtr& activity) override;
    Reactive::AnyPublisher<Reactive::Void, Error> remove(const Activities& activities) override;

private:
    std::shared_ptr<ObjectContext> m_context;
};

} // namespace VexloContainer
