/*
 * Carries events and people properties from their value objects to the shared dispatcher. Each
 * operation first asks the instance for the dispatcher, which may create it, and stops with the
 * stored error if there is none. The overloads without an argument use the program's own instance.
 * trackEvent(), setProperty() and incrementProperty() return failures, whereas send() and flush()
 * log them.
 */
#include "Analytics/EventAnalytics.h"

#include "Analytics/AnalyticsInstance.h"
#include "Analytics/ManagerAnalytics.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"

namespace VexloAnalytics {

std::expected<void, ErrorManagerAnalytics> EventAnalytics::trackEvent(AnalyticsInstance& instance) const
{
    auto manager = instance.getInstance();
    if (!manager) {
        return std::unexpected(manager.error());
    }
    // The dispatcher's own result is passed on, so a failure can also come from the event itself.
    return (*manager)->track(*this);
}

std::expected<void, ErrorManagerAnalytics> EventAnalytics::trackEvent() const
{
    return trackEvent(AnalyticsInstance::process());
}

const EventAnalytics& EventAnalytics::send(AnalyticsInstance& instance) const
{
    if (auto tracked = trackEvent(instance); !tracked) {
        logError(tracked.error(), __FILE__, "send()");
    }
    // Returned even after a failure, so a call such as send().flush() can be chained.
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
        logError(manager.error(), __FILE__, "flush()");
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
    // Kept in a local because as() returns a pointer into the value, which must outlive the call
    // below.
    const auto amount = value();
    const auto* number = amount.as<double>();
    // No conversion is made: 1.0 passes, but the integer 1 and the float 1.0F are refused.
    if (number == nullptr) {
        return std::unexpected(ErrorManagerAnalytics::propertieInvalid);
    }
    (*manager)->incrementPeopleProperty(propertyName(), *number);
    // Success means the amount was handed to the dispatcher, not that the service has it.
    return {};
}

std::expected<void, ErrorManagerAnalytics> PeopleAnalytics::incrementProperty() const
{
    return incrementProperty(AnalyticsInstance::process());
}

} // namespace VexloAnalytics
