#include "UseCases/ActivityUploadsInFlight.h"

#include <optional>
#include <utility>

#include "Reactive/Future.h"
#include "Reactive/HandleEvents.h"
#include "VexloContainer/Activity.h"

namespace VexloUseCases {

struct ActivityUploadsInFlight::Flight {
    std::optional<Publisher> outcome;
    Reactive::AnyCancellable work;
    std::optional<ActivityPtr> value;
    /// Subscribers still listening; guarded by the table's mutex.
    int listening = 0;
};

ActivityUploadsInFlight::ActivityUploadsInFlight() : m_table(std::make_shared<Table>()) {}

ActivityUploadsInFlight::~ActivityUploadsInFlight()
{
    // The uploads still running end with the table's owner (the rider's session).
    std::unordered_map<VexloContainer::ObjectID, std::shared_ptr<Flight>> flights;
    {
        std::lock_guard lock(m_table->mutex);
        flights.swap(m_table->flights);
    }
}

bool ActivityUploadsInFlight::isInFlight(const ActivityPtr& activity) const
{
    if (!activity || activity->objectID().isTemporaryID()) {
        return false;
    }
    std::lock_guard lock(m_table->mutex);
    return m_table->flights.contains(activity->objectID());
}

ActivityUploadsInFlight::Publisher ActivityUploadsInFlight::join(const ActivityPtr& activity,
                                                                 const std::function<Publisher()>& start)
{
    if (!activity || activity->objectID().isTemporaryID()) {
        return start();
    }
    const auto key = activity->objectID();
    auto flight = std::make_shared<Flight>();
    {
        std::lock_guard lock(m_table->mutex);
        if (const auto found = m_table->flights.find(key); found != m_table->flights.end() && found->second->outcome) {
            return *found->second->outcome;
        }
        // In the table before it starts, so an upload that ends at once is taken out again.
        m_table->flights[key] = flight;
    }
    std::weak_ptr<Table> table = m_table;
    std::weak_ptr<Flight> weakFlight = flight;
    const auto leave = [table, weakFlight, key] {
        const auto held = table.lock();
        const auto ended = weakFlight.lock();
        if (!held || !ended) {
            return;
        }
        std::lock_guard lock(held->mutex);
        if (const auto found = held->flights.find(key); found != held->flights.end() && found->second == ended) {
            // Released after the lock: the flight owns the subscription that is calling.
            held->flights.erase(found);
        }
    };
    Reactive::Future<ActivityPtr, UseCaseError> outcome([&](const auto& promise) {
        flight->work = start().sink(
            [weakFlight, leave, promise](const Reactive::Completion<UseCaseError>& completion) {
                std::optional<ActivityPtr> value;
                if (const auto ended = weakFlight.lock()) {
                    value = ended->value;
                }
                // Keeps the flight (and its subscription) until this callback has returned.
                const auto keep = weakFlight.lock();
                leave();
                if (completion.isFailure()) {
                    promise(std::unexpected(completion.error()));
                } else if (value) {
                    promise(*value);
                } else {
                    promise(std::unexpected(UseCaseError{"The upload ended without a result."}));
                }
            },
            [weakFlight](const ActivityPtr& uploaded) {
                if (const auto ended = weakFlight.lock()) {
                    ended->value = uploaded;
                }
            });
    });
    // The last listener to leave before the end stops the upload.
    auto counted = outcome.handleEvents({.receiveSubscription =
                                             [table, weakFlight] {
                                                 const auto held = table.lock();
                                                 const auto listened = weakFlight.lock();
                                                 if (held && listened) {
                                                     std::lock_guard lock(held->mutex);
                                                     ++listened->listening;
                                                 }
                                             },
                                         .receiveCancel =
                                             [table, weakFlight, key] {
                                                 const auto held = table.lock();
                                                 const auto listened = weakFlight.lock();
                                                 if (!held || !listened) {
                                                     return;
                                                 }
                                                 {
                                                     std::lock_guard lock(held->mutex);
                                                     if (--listened->listening > 0) {
                                                         return;
                                                     }
                                                     if (const auto found = held->flights.find(key);
                                                         found != held->flights.end() && found->second == listened) {
                                                         held->flights.erase(found);
                                                     }
                                                 }
                                                 listened->work.cancel();
                                             }});
    {
        std::lock_guard lock(m_table->mutex);
        flight->outcome = counted;
    }
    return counted;
}

} // namespace VexloUseCases
