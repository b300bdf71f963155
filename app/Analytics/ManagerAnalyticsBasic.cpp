// The program's start-up of analytics and the short calls by which events are sent.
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

void logFailure(ErrorManagerAnalytics error, const char* function)
{
    LogCentral::Logger::error([error] { return localizedDescription(error); }, __FILE__, function, LogCentral::GenericLogIdentifier);
}

} // namespace

std::expected<void, ErrorManagerAnalytics> ManagerAnalytics::registerBasicSuperProperties(const std::string& lastExitCode)
{
    if (auto registered = registerSuperProperties({{KS_PRODUCT, KS_PRODUCT_VALUE}}); !registered) {
        return registered;
    }
    return track(BasicEvents::appRun(lastExitCode));
}

void ManagerAnalytics::setup(AnalyticsInstance& instance)
{
    // Marked at once, analytics or not, so a crash anywhere in this run shows at the next start.
    const auto lastExitCode = VexloDomain::VexloUserDefaults::lastExitCode(instance.defaults());
    VexloDomain::VexloUserDefaults::markCrash(instance.defaults());

    auto manager = instance.getInstance();
    if (!manager) {
        logFailure(manager.error(), "setup()");
        return;
    }
    if (auto cleared = (*manager)->clearSuperProperties(); !cleared) {
        logFailure(cleared.error(), "setup()");
        return;
    }
    if (auto registered = (*manager)->registerBasicSuperProperties(lastExitCode); !registered) {
        logFailure(registered.error(), "setup()");
    }
}

void ManagerAnalytics::setup()
{
    setup(AnalyticsInstance::process());
}

void ManagerAnalytics::markCleanExit(AnalyticsInstance& instance)
{
    VexloDomain::VexloUserDefaults::setString("OK", VexloDomain::VexloUserDefaults::lastExitCodeKey, instance.defaults());
}

void ManagerAnalytics::markCleanExit()
{
    markCleanExit(AnalyticsInstance::process());
}

void ManagerAnalytics::clearTimedEvents(AnalyticsInstance& instance)
{
    auto manager = instance.getInstance();
    if (!manager) {
        logFailure(manager.error(), "clearTimedEvents()");
        return;
    }
    (*manager)->clearTimedEvents();
}

std::expected<void, ErrorManagerAnalytics> EventAnalytics::trackEvent(AnalyticsInstance& instance) const
{
    auto manager = instance.getInstance();
    if (!manager) {
        return std::unexpected(manager.error());
    }
    return (*manager)->track(*this);
}

std::expected<void, ErrorManagerAnalytics> EventAnalytics::trackEvent() const
{
    return trackEvent(AnalyticsInstance::process());
}

const EventAnalytics& EventAnalytics::send(AnalyticsInstance& instance) const
{
    if (auto tracked = trackEvent(instance); !tracked) {
        logFailure(tracked.error(), "send()");
    }
    return *this;
}

const EventAnalytics& EventAnalytics::send() const
{
    return send(AnalyticsInstance::process());
}

void EventAnalytics::flush(AnalyticsInstance& instance) const
{
    auto manager = instance.getInstance();
    if (!manager) {
        logFailure(manager.error(), "flush()");
        return;
    }
    (*manager)->flush();
}

void EventAnalytics::flush() const
{
    flush(AnalyticsInstance::process());
}

std::expected<void, ErrorManagerAnalytics> PeopleAnalytics::setProperty(AnalyticsInstance& instance) const
{
    auto manager = instance.getInstance();
    if (!manager) {
        return std::unexpected(manager.error());
    }
    return (*manager)->setPeopleProperty(propertyName(), value(), overwrite());
}

std::expected<void, ErrorManagerAnalytics> PeopleAnalytics::setProperty() const
{
    return setProperty(AnalyticsInstance::process());
}

std::expected<void, ErrorManagerAnalytics> PeopleAnalytics::incrementProperty(AnalyticsInstance& instance) const
{
    auto manager = instance.getInstance();
    if (!manager) {
        return std::unexpected(manager.error());
    }
    const auto amount = value();
    const auto* number = amount.as<double>();
    if (number == nullptr) {
        return std::unexpected(ErrorManagerAnalytics::propertieInvalid);
    }
    (*manager)->incrementPeopleProperty(propertyName(), *number);
    return {};
}

std::expected<void, ErrorManagerAnalytics> PeopleAnalytics::incrementProperty() const
{
    return incrementProperty(AnalyticsInstance::process());
}

} // namespace VexloAnalytics
