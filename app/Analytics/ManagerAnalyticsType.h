#pragma once

#include <expected>
#include <string>

#include "Analytics/AnalyticsValue.h"
#include "Analytics/ErrorManagerAnalytics.h"

namespace VexloAnalytics {

class EventAnalytics;

/// What the analytics module offers, by the dispatcher and by every back end alike.
/// Thread contract: the dispatcher may be called from any thread; a back end is called only on
/// the module's serial executor.
class ManagerAnalyticsType {
public:
    virtual ~ManagerAnalyticsType() = default;

    virtual void identify(const std::string& userId) = 0;
    virtual std::expected<void, ErrorManagerAnalytics> createAlias(const std::string& alias,
                                                                   const std::string& distinctId) = 0;
    virtual std::expected<void, ErrorManagerAnalytics> track(const EventAnalytics& event) = 0;
    virtual std::expected<void, ErrorManagerAnalytics>
    registerSuperProperties(const AnalyticsProperties& properties) = 0;
    virtual void unregisterSuperProperty(const std::string& name) = 0;
    /// Starts timing the named event; its next track carries the time since.
    virtual void time(const std::string& event) = 0;
    virtual void clearTimedEvents() = 0;
    virtual std::expected<void, ErrorManagerAnalytics> clearSuperProperties() = 0;
    /// Forgets the identified user.
    virtual void reset() = 0;
    virtual void incrementPeopleProperty(const std::string& name, double by) = 0;
    virtual std::expected<void, ErrorManagerAnalytics>
    setPeopleProperty(const std::string& name, const AnalyticsValue& value, bool overwrite) = 0;
    /// Sends what is queued now.
    virtual void flush() = 0;

protected:
    ManagerAnalyticsType() = default;
    ManagerAnalyticsType(const ManagerAnalyticsType&) = default;
    ManagerAnalyticsType& operator=(const ManagerAnalyticsType&) = default;
};

} // namespace VexloAnalytics
