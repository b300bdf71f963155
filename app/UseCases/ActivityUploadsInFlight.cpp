#include "UseCases/ActivityUploadsInFlight.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "Reactive/Future.h"
#include "Reactive/WhileAlive.h"
#include "VexloContainer/Activity.h"

namespace VexloUseCases {

struct ActivityUploadsInFlight::Flight {
    std::optional<Publisher> outcome;
    Reactive::Future<ActivityPtr, UseCaseError>::Promise promise;
    std::shared_ptr<Gate> gate = std::make_shared<Gate>();
    Reactive::AnyCancellable work;
    std::optional<ActivityPtr> value;
};

void ActivityUploadsInFlight::Gate::close()
{
    const std::unique_lock lock(m_mutex);
    m_closed = true;
}

UseCaseError ActivityUploadsInFlight::stoppedError()
{
    return UseCaseError{"The upload was stopped: the session ended."};
}

ActivityUploadsInFlight::ActivityUploadsInFlight() : m_table(std::make_shared<Table>()) {}

ActivityUploadsInFlight::~ActivityUploadsInFlight()
{
    stopAll();
}

void ActivityUploadsInFlight::stopAll()
{
    std::vector<std::shared_ptr<Flight>> flights;
    {
        std::lock_guard lock(m_table->mutex);
        for (auto& [key, flight] : m_table->flights) {
            flights.push_back(std::move(flight));
        }
        m_table->flights.clear();
        flights.insert(flights.end(), m_table->unsaved.begin(), m_table->unsaved.end());
        m_table->unsaved.clear();
    }
    for (const auto& flight : flights) {
        // The gate first: a step passing it now is waited for, a later one fails without the
        // client. Then the work: a request already sent is cancelled with its subscription.
        flight->gate->close();
        flight->work.cancel();
        if (flight->promise) {
            flight->promise(std::unexpected(stoppedError()));
        }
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

ActivityUploadsInFlight::Publisher
ActivityUploadsInFlight::join(const ActivityPtr& activity,
                              const std::function<Publisher(const std::shared_ptr<const Gate>&)>& start)
{
    // An activity not yet saved is never joined (its identifier is its context's alone), but it
    // is kept, so that the session's end stops it too.
    std::optional<VexloContainer::ObjectID> key;
    if (activity && !activity->objectID().isTemporaryID()) {
        key = activity->objectID();
    }
    auto flight = std::make_shared<Flight>();
    {
        std::lock_guard lock(m_table->mutex);
        if (key) {
            if (const auto found = m_table->flights.find(*key);
                found != m_table->flights.end() && found->second->outcome) {
                return *found->second->outcome;
            }
            // In the table before it starts, so an upload that ends at once is taken out again.
            m_table->flights[*key] = flight;
        } else {
            m_table->unsaved.push_back(flight);
        }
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
        // Released after the lock: the flight owns the subscription that is calling.
        std::shared_ptr<Flight> leaving;
        std::lock_guard lock(held.mutex);
        if (!key) {
            if (const auto found = std::ranges::find_if(
                    held.unsaved, [&ended](const std::shared_ptr<Flight>& flight) { return flight.get() == &ended; });
                found != held.unsaved.end()) {
                leaving = std::move(*found);
                held.unsaved.erase(found);
            }
        } else if (const auto found = held.flights.find(*key);
                   found != held.flights.end() && found->second.get() == &ended) {
            leaving = std::move(found->second);
            held.flights.erase(found);
        }
    });
    Reactive::Future<ActivityPtr, UseCaseError> outcome([&](const auto& promise) {
        flight->promise = promise;
        // The flight owns the work: while a completion arrives, it lives, and it is kept until the
        // callback has returned.
        flight->work =
            start(flight->gate)
                .sink(Reactive::whileAlive(
                          weakFlight,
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
