/*
 * Gives the program a small set of calls for screen views and super properties on top of the
 * shared dispatcher. Construction runs the start-up and keeps the dispatcher if there is one;
 * later calls fetch it through manager() and do nothing when it is null. The screen methods all
 * end in show, which differs only by name and properties.
 */
#include "Analytics/ManagerAnalyticsService.h"

#include "Analytics/AnalyticsInstance.h"
#include "Analytics/EventAnalytics.h"
#include "Analytics/ManagerAnalytics.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"

namespace VexloAnalytics {

ManagerAnalyticsService::ManagerAnalyticsService(AnalyticsInstance& instance)
{
    // Runs before the dispatcher is taken, so "APP_RUN" is queued ahead of any screen view this
    // service sends.
    ManagerAnalytics::setup(instance);
    // Without a dispatcher (setup has logged why) the service stays and does nothing.
    if (auto manager = instance.getInstance()) {
        m_manager = std::move(*manager);
    }
}

ManagerAnalyticsService::ManagerAnalyticsService() : ManagerAnalyticsService(AnalyticsInstance::process()) {}

ManagerAnalyticsService::~ManagerAnalyticsService() = default;

std::shared_ptr<ManagerAnalytics> ManagerAnalyticsService::manager() const
{
    return m_manager;
}

void ManagerAnalyticsService::registerSuperproperty(const AnalyticsProperties& properties)
{
    // Goes through the virtual manager() rather than the field, so a subclass that overrides it
    // decides which dispatcher is used.
    if (const auto module = manager()) {
        if (auto registered = module->registerSuperProperties(properties); !registered) {
            logError(registered.error(), __FILE__, "registerSuperproperty(_:)");
        }
    }
}

void ManagerAnalyticsService::unregisterSuperproperty(const std::string& name)
{
    if (const auto module = manager()) {
        module->unregisterSuperProperty(name);
    }
}

void ManagerAnalyticsService::clearTimedEvents()
{
    if (const auto module = manager()) {
        module->clearTimedEvents();
    }
}

// The order of the three steps matters: clear, track, time. The executor keeps it, so at the end
// only the screen just shown is being timed.
void ManagerAnalyticsService::show(const std::string& name, const std::optional<AnalyticsProperties>& properties)
{
    const auto module = manager();
    if (!module) {
        return;
    }
    module->clearTimedEvents();
    // The name "DASHBOARD" becomes the event "SHOW_DASHBOARD".
    const TempEvent event(Constants::show + name, properties);
    if (auto tracked = module->track(event); !tracked) {
        logError(tracked.error(), __FILE__, "show(name:properties:)");
        return;
    }
    // Started after the track, so the view just sent does not carry this timing. It uses the
    // event's full name, prefix included, because timing is matched by event name.
    module->time(event.eventName());
}

void ManagerAnalyticsService::showDashboard()
{
    show(Constants::ScreenNames::dashboard);
}

void ManagerAnalyticsService::showClassList()
{
    show(Constants::ScreenNames::classList);
}

void ManagerAnalyticsService::showClassDetails(const AnalyticsProperties& properties)
{
    show(Constants::ScreenNames::classDetails, properties);
}

void ManagerAnalyticsService::showActivityHistory()
{
    show(Constants::ScreenNames::activityHistory);
}

void ManagerAnalyticsService::showActivityDetails(const AnalyticsProperties& properties)
{
    show(Constants::ScreenNames::activityDetails, properties);
}

void ManagerAnalyticsService::showInGame(const AnalyticsProperties& properties)
{
    show(Constants::ScreenNames::inGame, properties);
}

void ManagerAnalyticsService::showPairing()
{
    show(Constants::ScreenNames::pairing);
}

AnalyticsProperties ManagerAnalyticsService::context(const char* place)
{
    // The activity details use the same "CONTEXT" key, so this serves both: "HISTORY" gives
    // "CONTEXT" = "HISTORY".
    return {{Constants::ClassDetails::context, place}};
}

} // namespace VexloAnalytics
