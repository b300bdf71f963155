#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "UseCases/VexloDezedozStates.h"
#include "VexloContainer/ObjectID.h"

namespace VexloContainer {
class Activity;
} // namespace VexloContainer

namespace VexloUseCases {

/// The activity uploads running now, one per stored activity: whoever asks for the upload of an
/// activity while one is in flight joins it and receives its outcome, so the training service
/// is sent each ride once however many screens ask at the same moment. An upload runs to its end
/// once started (its request has left), also when every asker has gone; only the table's end
/// (the rider's session) stops it. An activity not yet saved is never joined.
/// Thread contract: `join` and `isInFlight` on the main thread; an upload may end on any thread.
class ActivityUploadsInFlight {
public:
    using ActivityPtr = std::shared_ptr<VexloContainer::Activity>;
    using Publisher = Reactive::AnyPublisher<ActivityPtr, UseCaseError>;

    ActivityUploadsInFlight();
    ~ActivityUploadsInFlight();
    ActivityUploadsInFlight(const ActivityUploadsInFlight&) = delete;
    ActivityUploadsInFlight& operator=(const ActivityUploadsInFlight&) = delete;

    /// The outcome of the upload of `activity` in flight; when none is, starts the one `start`
    /// makes (subscribed at once) and hands out its outcome, replayed to late subscribers.
    [[nodiscard]] Publisher join(const ActivityPtr& activity, const std::function<Publisher()>& start);
    /// An upload of `activity` is running.
    [[nodiscard]] bool isInFlight(const ActivityPtr& activity) const;

private:
    struct Flight;
    struct Table {
        mutable std::mutex mutex;
        std::unordered_map<VexloContainer::ObjectID, std::shared_ptr<Flight>> flights;
    };
    std::shared_ptr<Table> m_table;
};

} // namespace VexloUseCases
