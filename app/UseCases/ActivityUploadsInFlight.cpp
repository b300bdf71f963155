#include "UseCases/ActivityUploadsInFlight.h"

#include <optional>
#include <utility>

#include "Reactive/Future.h"
#include "Reactive/WhileAlive.h"
#include "VexloContainer/Activity.h"

namespace VexloUseCases {

struct ActivityUploadsInFlight::Flight {
    std::optional<Publisher> outcome;
    Reactive::AnyCancellable work;
    std::optional<ActivityPtr> value;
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
    // Runs while both the table and the flight live.
    const auto withBoth = [table, weakFlight](auto action) {
        return Reactive::whileAlive(table, [weakFlight, action](Table& held) {
            Reactive::whileAlive(weakFlight, [&held, &action](Flight& alive) { action(held, alive); })();
        });
    };
    const auto leave = withBoth([key](Table& held, Flight& ended) {
        std::lock_guard lock(held.mutex);
        if (const auto found = held.flights.find(key); found != held.flights.end() && found->second.get() == &ended) {
            // Released after the lock: the flight owns the subscription that is calling.
            held.flights.erase(found);
        }
    });
    Reactive::Future<ActivityPtr, UseCaseError> outcome([&](const auto& promise) {
        // The flight owns the work: while a completion arrives, it lives, and it is kept until the
        // callback has returned.
        flight->work = start().sink(
            Reactive::whileAlive(weakFlight,
                                 [leave, promise](Flight& ended, const Reactive::Completion<UseCaseError>& completion) {
                                     const std::optional<ActivityPtr> value = ended.value;
                                     leave();
                                     if (completion.isFailure()) {
                                         promise(std::unexpected(completion.error()));
                                     } else if (value) {
                                         promise(*value);
                                     } else {
                                         promise(std::unexpected(UseCaseError{"The upload ended without a result."}));
                                     }
                                 }),
            Reactive::whileAlive(weakFlight,
                                 [](Flight& ended, const ActivityPtr& uploaded) { ended.value = uploaded; }));
    });
    // Nobody's leaving stops it: the request may have gone, and its answer is what the store
    // must learn (the address, or that the ride is still to be sent).
    Publisher shared = outcome;
    {
        std::lock_guard lock(m_table->mutex);
        flight->outcome = shared;
    }
    return shared;
}

} // namespace VexloUseCases
