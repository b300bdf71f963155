#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "Analytics/AnalyticsValue.h"
#include "Dispatch/CancellationToken.h"
#include "Dispatch/Time.h"
#include "Foundation/Dates.h"
#include "Reactive/AnyCancellable.h"

namespace Dispatch {
class DispatchQueue;
}
namespace VexloHttpFetcher {
class HTTPFetcher;
}

namespace VexloAnalytics {

/// Our client of the analytics service: keeps events and profile updates in two bounded queues
/// and sends them in batches, as JSON arrays, with `POST <service>/track` and `POST
/// <service>/engage`, every flush interval and on flush(). One request is out at a time. A batch
/// the service takes is removed; one it refuses as malformed (4xx but 408 and 429, or the answer
/// "0") is dropped; after any other failure (5xx, timeout, lost connection, an answer that is not
/// the service's) the batch stays and sending pauses for a back-off that doubles with every
/// failure in a row, up to a limit. A full queue drops its oldest entry. Nothing is stored on
/// disk. Timers and back-off run on the executor's clock; event times come from the wall clock.
/// Thread contract: made on any thread before it is shared; after that every member is called on
/// the executor, where answers and timer ticks are handled too.
class UsageAnalyticsClient final : public std::enable_shared_from_this<UsageAnalyticsClient> {
public:
    struct Settings {
        Dispatch::Duration flushInterval = std::chrono::seconds(60);
        std::size_t maximumQueuedEvents = 1000;
        std::size_t maximumQueuedUpdates = 1000;
        std::size_t batchSize = 50;
        std::chrono::milliseconds requestTimeout = std::chrono::seconds(30);
        Dispatch::Duration firstRetryDelay = std::chrono::seconds(10);
        Dispatch::Duration maximumRetryDelay = std::chrono::minutes(5);
    };
    using WallClock = std::function<Foundation::Date()>;

    /// `serviceUrl` without a trailing slash ("http://127.0.0.1:8080").
    static std::shared_ptr<UsageAnalyticsClient> make(std::string token, std::string serviceUrl,
                                                      std::shared_ptr<Dispatch::DispatchQueue> executor,
                                                      std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> fetcher,
                                                      WallClock wallClock, Settings settings);
    ~UsageAnalyticsClient();
    UsageAnalyticsClient(const UsageAnalyticsClient&) = delete;
    UsageAnalyticsClient& operator=(const UsageAnalyticsClient&) = delete;

    void setLoggingEnabled(bool enabled);
    /// Restarts the periodic flush with the new interval.
    void setFlushInterval(Dispatch::Duration interval);

    /// The identifier events and updates are sent under; a random one until identify.
    [[nodiscard]] const std::string& distinctId() const noexcept { return m_distinctId; }
    [[nodiscard]] const std::optional<std::string>& alias() const noexcept { return m_alias; }
    void setAlias(std::optional<std::string> alias) { m_alias = std::move(alias); }

    void identify(const std::string& distinctId);
    /// Sends "$create_alias" linking `alias` to `distinctId` and keeps the alias.
    void createAlias(const std::string& alias, const std::string& distinctId);
    /// Queues the event with the client's super properties, the token, the distinct identifier,
    /// the time and, when the event was timed, "$duration" in seconds.
    void track(const std::string& event, const AnalyticsProperties& properties);
    void registerSuperProperties(const AnalyticsProperties& properties);
    void unregisterSuperProperty(const std::string& name);
    void clearSuperProperties();
    void time(const std::string& event);
    void clearTimedEvents();
    void peopleSet(const AnalyticsProperties& properties);
    void peopleSetOnce(const AnalyticsProperties& properties);
    void peopleIncrement(const std::string& name, double by);
    void flush();
    /// A new random identifier; alias, timers and super properties forgotten. Queued data stays.
    void reset();

    /// True while a batch is out.
    [[nodiscard]] bool isSending() const noexcept { return m_sending; }
    [[nodiscard]] std::size_t queuedEvents() const noexcept { return m_events.entries.size(); }
    [[nodiscard]] std::size_t queuedUpdates() const noexcept { return m_updates.entries.size(); }

private:
    struct Entry {
        std::uint64_t id = 0;
        std::string json;
    };
    struct Queue {
        std::string path;
        std::size_t maximum = 0;
        std::deque<Entry> entries;
        std::uint64_t nextId = 0;
        std::size_t dropped = 0;
    };

    UsageAnalyticsClient(std::string token, std::string serviceUrl, std::shared_ptr<Dispatch::DispatchQueue> executor,
                         std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> fetcher, WallClock wallClock,
                         Settings settings);

    void enqueue(Queue& queue, std::string json);
    void engage(const char* operation, const AnalyticsProperties& properties);
    void sendNext();
    void finish(Queue& queue, std::uint64_t lastId, const std::optional<std::string>& body, int failedStatus,
                const std::string& failure);
    void log(const std::string& message) const;

    std::string m_token;
    std::string m_serviceUrl;
    std::shared_ptr<Dispatch::DispatchQueue> m_executor;
    std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> m_fetcher;
    WallClock m_wallClock;
    Settings m_settings;
    bool m_loggingEnabled = true;

    std::string m_distinctId;
    std::optional<std::string> m_alias;
    AnalyticsProperties m_superProperties;
    std::map<std::string, Dispatch::TimePoint, std::less<>> m_timedEvents;

    Queue m_events;
    Queue m_updates;
    bool m_sending = false;
    bool m_flushRequested = false;
    unsigned m_failuresInARow = 0;
    Dispatch::TimePoint m_notBefore{};
    Dispatch::CancellationToken m_timer;
    Reactive::AnyCancellable m_request;
};

} // namespace VexloAnalytics
