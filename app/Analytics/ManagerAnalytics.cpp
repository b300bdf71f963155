/*
 * Forwards analytics calls to a list of back ends by turning them into work queued on one
 * executor. The operations check what they can at once, copy their arguments into the work and
 * return; only the queued work reads or changes the shared state. A success returned here
 * therefore means accepted, not delivered. Super properties are merged into an event when its work
 * runs, not when track is called.
 */
#include "Analytics/ManagerAnalytics.h"

#include <utility>
#include <vector>

#include "Analytics/AnalyticsInstance.h"
#include "Analytics/EventAnalytics.h"
#include "Dispatch/DispatchQueue.h"

namespace VexloAnalytics {

/// The dispatcher's state; touched only on its executor.
struct ManagerAnalytics::PropertiesAnalytics {
    // Called in the order they were added; a back end added twice receives each operation twice.
    std::vector<std::shared_ptr<ManagerAnalyticsType>> arrayAnalytics;
    AnalyticsProperties superProperties;
};

ManagerAnalytics::ManagerAnalytics(std::shared_ptr<Dispatch::DispatchQueue> executor)
    : m_executor(std::move(executor)), m_properties(std::make_shared<PropertiesAnalytics>())
{}

ManagerAnalytics::~ManagerAnalytics() = default;

void ManagerAnalytics::dispatch(std::function<void(PropertiesAnalytics&)> work) const
{
    // The work shares ownership of the state and does not capture the dispatcher itself, so work
    // still queued when the dispatcher is destroyed finds its state alive.
    m_executor->async([state = m_properties, work = std::move(work)] { work(*state); });
}

namespace {

/// Calls `call` on a copy of the back-end list, so a back end added meanwhile waits for the
/// next operation.
template <class Call>
void eachBackEnd(const std::vector<std::shared_ptr<ManagerAnalyticsType>>& backEnds, Call&& call)
{
    // The copy also keeps the loop's iterators valid if the list grows during a call, and holds
    // the back ends alive until the loop ends.
    const auto copy = backEnds;
    for (const auto& backEnd : copy) {
        call(*backEnd);
    }
}

} // namespace

void ManagerAnalytics::identify(const std::string& userId)
{
    // The id is captured by value because the work outlives this call; the inner lambda may
    // capture by reference, as eachBackEnd finishes before the work does.
    dispatch([userId](PropertiesAnalytics& state) {
        eachBackEnd(state.arrayAnalytics, [&](ManagerAnalyticsType& backEnd) { backEnd.identify(userId); });
    });
}

std::expected<void, ErrorManagerAnalytics> ManagerAnalytics::createAlias(const std::string& alias,
                                                                         const std::string& distinctId)
{
    // Checked before queueing, since a failure found inside the work could no longer reach the
    // caller.
    if (alias.empty()) {
        return std::unexpected(ErrorManagerAnalytics::emptyAlias);
    }
    dispatch([alias, distinctId](PropertiesAnalytics& state) {
        eachBackEnd(state.arrayAnalytics,
                    [&](ManagerAnalyticsType& backEnd) { (void)backEnd.createAlias(alias, distinctId); });
    });
    return {};
}

std::expected<void, ErrorManagerAnalytics> ManagerAnalytics::track(const EventAnalytics& event)
{
    auto name = event.eventName();
    // A nameless event counts as success, and its properties are not even read.
    if (name.empty()) {
        return {};
    }
    // The properties are read here, on the caller's thread, because the event is only borrowed and
    // may be gone when the work runs. An event without properties is sent with the super
    // properties alone.
    dispatch([name = std::move(name),
              properties = event.properties().value_or(AnalyticsProperties{})](PropertiesAnalytics& state) {
        // The captured map is const inside the lambda, so the merge needs its own copy.
        auto merged = properties;
        for (const auto& [key, value] : state.superProperties) {
            merged.insert_or_assign(key, value);
        }
        const TempEvent temp(name, std::move(merged));
        eachBackEnd(state.arrayAnalytics, [&](ManagerAnalyticsType& backEnd) { (void)backEnd.track(temp); });
    });
    return {};
}

void ManagerAnalytics::track(const std::string& errorDescription)
{
    (void)track(DefaultEvent::error(errorDescription));
}

std::expected<void, ErrorManagerAnalytics>
ManagerAnalytics::registerSuperProperties(const AnalyticsProperties& properties)
{
    dispatch([properties](PropertiesAnalytics& state) {
        // Adds to what is registered: an existing name gets the new value, names not mentioned
        // keep theirs.
        for (const auto& [key, value] : properties) {
            state.superProperties.insert_or_assign(key, value);
        }
    });
    return {};
}

void ManagerAnalytics::unregisterSuperProperty(const std::string& name)
{
    // Erasing a name that is not registered changes nothing.
    dispatch([name](PropertiesAnalytics& state) { state.superProperties.erase(name); });
}

std::expected<void, ErrorManagerAnalytics> ManagerAnalytics::clearSuperProperties()
{
    // Empties the dispatcher's own map; the back ends are not called.
    dispatch([](PropertiesAnalytics& state) { state.superProperties.clear(); });
    return {};
}

void ManagerAnalytics::time(const std::string& event)
{
    dispatch([event](PropertiesAnalytics& state) {
        eachBackEnd(state.arrayAnalytics, [&](ManagerAnalyticsType& backEnd) { backEnd.time(event); });
    });
}

void ManagerAnalytics::clearTimedEvents()
{
    dispatch([](PropertiesAnalytics& state) {
        eachBackEnd(state.arrayAnalytics, [](ManagerAnalyticsType& backEnd) { backEnd.clearTimedEvents(); });
    });
}

void ManagerAnalytics::reset()
{
    // The super properties survive a reset; clearSuperProperties is the call that drops them.
    dispatch([](PropertiesAnalytics& state) {
        eachBackEnd(state.arrayAnalytics, [](ManagerAnalyticsType& backEnd) { backEnd.reset(); });
    });
}

void ManagerAnalytics::incrementPeopleProperty(const std::string& name, double by)
{
    dispatch([name, by](PropertiesAnalytics& state) {
        eachBackEnd(state.arrayAnalytics,
                    [&](ManagerAnalyticsType& backEnd) { backEnd.incrementPeopleProperty(name, by); });
    });
}

std::expected<void, ErrorManagerAnalytics>
ManagerAnalytics::setPeopleProperty(const std::string& name, const AnalyticsValue& value, bool overwrite)
{
    dispatch([name, value, overwrite](PropertiesAnalytics& state) {
        eachBackEnd(state.arrayAnalytics,
                    [&](ManagerAnalyticsType& backEnd) { (void)backEnd.setPeopleProperty(name, value, overwrite); });
    });
    return {};
}

void ManagerAnalytics::flush()
{
    dispatch([](PropertiesAnalytics& state) {
        eachBackEnd(state.arrayAnalytics, [](ManagerAnalyticsType& backEnd) { backEnd.flush(); });
    });
}

void ManagerAnalytics::add(std::shared_ptr<ManagerAnalyticsType> analytics)
{
    // The pointer must not be null, as eachBackEnd dereferences each entry.
    dispatch(
        [analytics = std::move(analytics)](PropertiesAnalytics& state) { state.arrayAnalytics.push_back(analytics); });
}

void ManagerAnalytics::currentSuperProperties(std::function<void(const AnalyticsProperties&)> completion) const
{
    // The reference points into the live state, so a completion that needs the values later must
    // copy them.
    dispatch([completion = std::move(completion)](PropertiesAnalytics& state) { completion(state.superProperties); });
}

std::expected<std::shared_ptr<ManagerAnalytics>, ErrorManagerAnalytics> ManagerAnalytics::getInstance()
{
    return AnalyticsInstance::process().getInstance();
}

} // namespace VexloAnalytics
