#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <unordered_map>
#include <vector>

#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Fail.h"
#include "UseCases/VexloDezedozStates.h"
#include "VexloContainer/ObjectID.h"

namespace VexloContainer {
class Activity;
} // namespace VexloContainer

namespace VexloUseCases {

/// The activity uploads running now, one per stored activity: whoever asks for the upload of an
/// activity while one is in flight joins it and receives its outcome, so the training service
/// is sent each ride once however many screens ask at the same moment. An upload runs to its end
/// once started (its request has left), also when every asker has gone; only the session's end
/// (`stopAll`, at a sign-out or the quit, before the HTTP client goes) stops it: its ride stays
/// on this computer without an address, to be offered again at the rider's next session. An
/// activity not yet saved is never joined (its upload is stopped all the same).
/// Thread contract: `join`, `isInFlight` and `stopAll` on the main thread; an upload may end on
/// any thread.
class ActivityUploadsInFlight {
public:
    using ActivityPtr = std::shared_ptr<VexloContainer::Activity>;
    using Publisher = Reactive::AnyPublisher<ActivityPtr, UseCaseError>;

    /// What an upload passes before each step that uses the session's HTTP client, on whatever
    /// thread that step runs: the step runs only while the upload has not been stopped, and a
    /// stop waits for a step under way, so none reaches the client after the stop has returned.
    class Gate {
    public:
        /// `step`'s publisher, or, once the upload was stopped, its failure `stoppedError()`.
        template <class Out>
        [[nodiscard]] Reactive::AnyPublisher<Out, UseCaseError>
        pass(const std::function<Reactive::AnyPublisher<Out, UseCaseError>()>& step) const;
        /// Closes the gate, after the step that is passing it.
        void close();

    private:
        mutable std::shared_mutex m_mutex;
        bool m_closed = false;
    };

    /// How a stopped upload ends for those who asked for it.
    [[nodiscard]] static UseCaseError stoppedError();

    ActivityUploadsInFlight();
    /// Stops the uploads still running.
    ~ActivityUploadsInFlight();
    ActivityUploadsInFlight(const ActivityUploadsInFlight&) = delete;
    ActivityUploadsInFlight& operator=(const ActivityUploadsInFlight&) = delete;

    /// The outcome of the upload of `activity` in flight; when none is, starts the one `start`
    /// makes over its gate (subscribed at once) and hands out its outcome, replayed to late
    /// subscribers.
    [[nodiscard]] Publisher join(const ActivityPtr& activity,
                                 const std::function<Publisher(const std::shared_ptr<const Gate>&)>& start);
    /// An upload of `activity` is running.
    [[nodiscard]] bool isInFlight(const ActivityPtr& activity) const;
    /// The session ends: every upload running is stopped (none of its steps reaches the HTTP
    /// client once this returns) and its askers are told `stoppedError()`. Later joins start
    /// afresh.
    void stopAll();

private:
    struct Flight;
    struct Table {
        mutable std::mutex mutex;
        std::unordered_map<VexloContainer::ObjectID, std::shared_ptr<Flight>> flights;
        /// The uploads of activities not yet saved: nobody joins them.
        std::vector<std::shared_ptr<Flight>> unsaved;
    };
    std::shared_ptr<Table> m_table;
};

template <class Out>
Reactive::AnyPublisher<Out, UseCaseError>
ActivityUploadsInFlight::Gate::pass(const std::function<Reactive::AnyPublisher<Out, UseCaseError>()>& step) const
{
    const std::shared_lock lock(m_mutex);
    if (m_closed) {
        return Reactive::Fail<Out, UseCaseError>(stoppedError());
    }
    return step();
}

} // namespace VexloUseCases
