// The program's start-up of analytics and the exit marker.
#include <string>

#include "Analytics/AnalyticsInstance.h"
#include "Analytics/EventAnalytics.h"
#include "Analytics/ManagerAnalytics.h"
#include "Domain/VexloUserDefaults.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"

namespace VexloAnalytics {

namespace {

constexpr const char* KS_APP_RUN = "APP_RUN";
constexpr const char* KS_PRODUCT = "VEXLO_PRODUCT";
constexpr const char* KS_PRODUCT_VALUE = "VEXLO Dezedoz";
// The event's property key, spelled with spaces, unlike the "LAST_EXIT_CODE" key in the user
// defaults.
constexpr const char* KS_LAST_EXIT_CODE = "LAST EXIT CODE";

/// "APP_RUN" with the previous run's exit marker.
struct BasicEvents final : EventAnalytics {
    static BasicEvents appRun(std::string lastExitCode) { return BasicEvents(std::move(lastExitCode)); }

    [[nodiscard]] std::string eventName() const override { return KS_APP_RUN; }
    [[nodiscard]] std::optional<AnalyticsProperties> properties() const override
    {
        return AnalyticsProperties{{KS_LAST_EXIT_CODE, m_lastExitCode}};
    }

private:
    explicit BasicEvents(std::string lastExitCode) : m_lastExitCode(std::move(lastExitCode)) {}
    std::string m_lastExitCode;
};

} // namespace

// Both steps only queue work, and the executor keeps their order, so the product name is already a
// super property when "APP_RUN" is merged and goes out with it.
std::expected<void, ErrorManagerAnalytics>
ManagerAnalytics::registerBasicSuperProperties(const std::string& lastExitCode)
{
    if (auto registered = registerSuperProperties({{KS_PRODUCT, KS_PRODUCT_VALUE}}); !registered) {
        return registered;
    }
    return track(BasicEvents::appRun(lastExitCode));
}

// Reads the previous run's marker, replaces it with this run's, then brings up the dispatcher.
// After a normal quit "APP_RUN" carries "OK"; after a run that never reached markCleanExit it
// carries "CRASH".
void ManagerAnalytics::setup(AnalyticsInstance& instance)
{
    // Marked at once, analytics or not, so a crash anywhere in this run shows at the next start.
    const auto lastExitCode = VexloDomain::VexloUserDefaults::lastExitCode(instance.defaults());
    // Must follow the read above, or the run would report its own marker instead of the previous
    // one.
    VexloDomain::VexloUserDefaults::markCrash(instance.defaults());

    // A failure from here on ends the start-up early, but the marker is already written.
    auto manager = instance.getInstance();
    if (!manager) {
        logError(manager.error(), __FILE__, "setup()");
        return;
    }
    // Comes before the registration; the other way round it would wipe the product name just
    // registered.
    if (auto cleared = (*manager)->clearSuperProperties(); !cleared) {
        logError(cleared.error(), __FILE__, "setup()");
        return;
    }
    if (auto registered = (*manager)->registerBasicSuperProperties(lastExitCode); !registered) {
        logError(registered.error(), __FILE__, "setup()");
    }
}

void ManagerAnalytics::setup()
{
    setup(AnalyticsInstance::process());
}

void ManagerAnalytics::markCleanExit(AnalyticsInstance& instance)
{
    // Overwrites the crash marker that setup wrote, so it has to run after setup; a setup that
    // came later would mark the run as crashed again.
    VexloDomain::VexloUserDefaults::setString("OK", VexloDomain::VexloUserDefaults::lastExitCodeKey,
                                              instance.defaults());
}

void ManagerAnalytics::markCleanExit()
{
    markCleanExit(AnalyticsInstance::process());
}

void ManagerAnalytics::clearTimedEvents(AnalyticsInstance& instance)
{
    // Asks for the shared dispatcher first, so with analytics off this logs the failure and clears
    // nothing.
    auto manager = instance.getInstance();
    if (!manager) {
        logError(manager.error(), __FILE__, "clearTimedEvents()");
        return;
    }
    (*manager)->clearTimedEvents();
}

} // namespace VexloAnalytics
