/*
 * Stands in for a real analytics back end and keeps what it is told in memory. Each overridden
 * method writes one line to the call log through note(), and those that can fail answer through
 * result(). Tracked events and people properties are kept in lists of their own as well, since the
 * log holds just names. One mutex guards the three lists, so calls may arrive on a different
 * thread from the one that reads them.
 */
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "Analytics/EventAnalytics.h"
#include "Analytics/ManagerAnalyticsType.h"

namespace VexloAnalytics::testing {

/// A back end that writes down every call it receives, in order ("track:NAME", "time:NAME",
/// "clearTimedEvents", ...), with the properties of each tracked event. It may be told to fail.
class RecordingAnalytics final : public ManagerAnalyticsType {
public:
    struct Tracked {
        std::string name;
        std::optional<AnalyticsProperties> properties;
    };

    // Read without the mutex, so set it before calls can arrive from another thread. Failing calls
    // are still recorded.
    bool failing = false;

    // Hands out a copy made under the lock; later calls do not change a list the test already
    // holds.
    std::vector<std::string> calls() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_calls;
    }
    std::vector<Tracked> tracked() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_tracked;
    }
    std::vector<std::pair<std::string, AnalyticsValue>> people() const
    {
        const std::scoped_lock lock(m_mutex);
        return m_people;
    }

    void identify(const std::string& userId) override { note("identify:" + userId); }
    std::expected<void, ErrorManagerAnalytics> createAlias(const std::string& alias,
                                                           const std::string& distinctId) override
    {
        note("createAlias:" + alias + ":" + distinctId);
        return result();
    }
    std::expected<void, ErrorManagerAnalytics> track(const EventAnalytics& event) override
    {
        // note() takes and releases the mutex itself, so it must come before the lock below:
        // std::mutex is not recursive, and calling it afterwards would deadlock.
        note("track:" + event.eventName());
        const std::scoped_lock lock(m_mutex);
        m_tracked.push_back({event.eventName(), event.properties()});
        return result();
    }
    std::expected<void, ErrorManagerAnalytics> registerSuperProperties(const AnalyticsProperties&) override
    {
        note("registerSuperProperties");
        return result();
    }
    void unregisterSuperProperty(const std::string& name) override { note("unregisterSuperProperty:" + name); }
    void time(const std::string& event) override { note("time:" + event); }
    void clearTimedEvents() override { note("clearTimedEvents"); }
    std::expected<void, ErrorManagerAnalytics> clearSuperProperties() override
    {
        note("clearSuperProperties");
        return result();
    }
    void reset() override { note("reset"); }
    // The amount is not recorded, so a test can check the name and order of increments but not
    // their size.
    void incrementPeopleProperty(const std::string& name, double) override { note("increment:" + name); }
    std::expected<void, ErrorManagerAnalytics> setPeopleProperty(const std::string& name, const AnalyticsValue& value,
                                                                 bool overwrite) override
    {
        // The prefix is the one trace of `overwrite`; the entry in m_people looks the same for
        // both.
        note(std::string(overwrite ? "set:" : "setOnce:") + name);
        const std::scoped_lock lock(m_mutex);
        m_people.emplace_back(name, value);
        return result();
    }
    void flush() override { note("flush"); }

private:
    void note(std::string call)
    {
        const std::scoped_lock lock(m_mutex);
        m_calls.push_back(std::move(call));
    }
    // Takes no lock, which allows track() and setPeopleProperty() to call it while holding the
    // mutex.
    std::expected<void, ErrorManagerAnalytics> result() const
    {
        if (failing) {
            return std::unexpected(ErrorManagerAnalytics::propertieInvalid);
        }
        return {};
    }

    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
    std::vector<Tracked> m_tracked;
    std::vector<std::pair<std::string, AnalyticsValue>> m_people;
};

} // namespace VexloAnalytics::testing
