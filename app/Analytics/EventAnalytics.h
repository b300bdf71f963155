#pragma once

#include <expected>
#include <optional>
#include <string>

#include "Analytics/AnalyticsValue.h"
#include "Analytics/ErrorManagerAnalytics.h"

namespace VexloAnalytics {

class AnalyticsInstance;

/// One usage event: its name as the analytics service receives it and its own properties
/// (none: no properties). The module reads both once, when the event is handed to it, so an
/// event built from stored records is sent on the queue of the records' context.
/// Thread contract: a value; read it where its records may be read.
class EventAnalytics {
public:
    virtual ~EventAnalytics() = default;

    [[nodiscard]] virtual std::string eventName() const = 0;
    [[nodiscard]] virtual std::optional<AnalyticsProperties> properties() const = 0;

    /// Hands the event to the module's shared dispatcher; fails when there is none.
    std::expected<void, ErrorManagerAnalytics> trackEvent(AnalyticsInstance& instance) const;
    std::expected<void, ErrorManagerAnalytics> trackEvent() const;
    /// trackEvent, logging a failure instead of passing it on; returns the event.
    const EventAnalytics& send(AnalyticsInstance& instance) const;
    const EventAnalytics& send() const;
    /// Asks the shared dispatcher to send what is queued now; a failure is logged.
    void flush(AnalyticsInstance& instance) const;
    void flush() const;

protected:
    EventAnalytics() = default;
    EventAnalytics(const EventAnalytics&) = default;
    EventAnalytics& operator=(const EventAnalytics&) = default;
};

/// An event made of a name and properties, as the dispatcher hands it to its back ends.
struct TempEvent final : EventAnalytics {
    TempEvent(std::string name, std::optional<AnalyticsProperties> values)
        : m_eventName(std::move(name)), m_properties(std::move(values))
    {}
    [[nodiscard]] std::string eventName() const override { return m_eventName; }
    [[nodiscard]] std::optional<AnalyticsProperties> properties() const override { return m_properties; }

private:
    std::string m_eventName;
    std::optional<AnalyticsProperties> m_properties;
};

/// The event "error" with the error's description under "description".
struct DefaultEvent final : EventAnalytics {
    static DefaultEvent error(std::string description) { return DefaultEvent(std::move(description)); }

    [[nodiscard]] std::string eventName() const override { return "error"; }
    [[nodiscard]] std::optional<AnalyticsProperties> properties() const override
    {
        return AnalyticsProperties{{"description", m_description}};
    }

private:
    explicit DefaultEvent(std::string description) : m_description(std::move(description)) {}
    std::string m_description;
};

/// One people property of the current user; `overwrite` false sets it only when not yet set.
/// Thread contract: a value; any thread.
class PeopleAnalytics {
public:
    virtual ~PeopleAnalytics() = default;

    [[nodiscard]] virtual std::string propertyName() const = 0;
    [[nodiscard]] virtual AnalyticsValue value() const = 0;
    [[nodiscard]] virtual bool overwrite() const = 0;

    /// Sets the property through the shared dispatcher; fails when there is none.
    std::expected<void, ErrorManagerAnalytics> setProperty(AnalyticsInstance& instance) const;
    std::expected<void, ErrorManagerAnalytics> setProperty() const;
    /// Adds `value` (a double-precision real, else `propertieInvalid`) to the property.
    std::expected<void, ErrorManagerAnalytics> incrementProperty(AnalyticsInstance& instance) const;
    std::expected<void, ErrorManagerAnalytics> incrementProperty() const;

protected:
    PeopleAnalytics() = default;
    PeopleAnalytics(const PeopleAnalytics&) = default;
    PeopleAnalytics& operator=(const PeopleAnalytics&) = default;
};

} // namespace VexloAnalytics
