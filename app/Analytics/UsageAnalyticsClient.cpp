/*
 * Turns events and profile updates into JSON text, holds them in two bounded queues and posts them
 * in batches over HTTP. `track`, `createAlias` and `engage` only add to a queue; `flush` starts
 * the sending, `sendNext` posts one batch, and `finish` removes or keeps it according to the
 * answer, then schedules the next. At most one request is in flight. The identity, super
 * properties, timers and queues are shared without locks, so calls must stay on the executor to
 * which answers are also delivered.
 */
#include "Analytics/UsageAnalyticsClient.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include <nlohmann/json.hpp>

#include "Dispatch/DispatchQueue.h"
#include "Foundation/Url.h"
#include "Foundation/Uuid.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"
#include "VexloHttpFetcher/HTTPFetcher.h"
#include "VexloHttpFetcher/URLRequest.h"

namespace VexloAnalytics {

namespace {

using nlohmann::json;

/// A single-precision real as its shortest decimal form, so 250.7f travels as 250.7.
double widened(float value)
{
    char text[32];
    const auto result = std::to_chars(std::begin(text), std::end(text), value);
    *result.ptr = '\0';
    // Casting 250.7f straight to `double` would give about 250.699997. Reading the short text back
    // yields the `double` nearest to 250.7.
    return std::strtod(text, nullptr);
}

/// "yyyy-MM-ddTHH:mm:ss" in UTC, as the service reads dates.
std::string utcText(Foundation::Date date)
{
    // `floor` rounds towards the past, so the time of day stays non-negative before 1970 as well:
    // one second before the epoch becomes 1969-12-31T23:59:59.
    const auto day = std::chrono::floor<std::chrono::days>(date);
    const std::chrono::year_month_day ymd(day);
    const std::chrono::hh_mm_ss time(std::chrono::floor<std::chrono::seconds>(date - day));
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02ld:%02ld:%02ld", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<long>(time.hours().count()), static_cast<long>(time.minutes().count()),
                  static_cast<long>(time.seconds().count()));
    return text;
}

// Declared ahead because the two overloads call each other for nested dictionaries.
json toJson(const AnalyticsValue& value);

json toJson(const AnalyticsProperties& properties)
{
    auto object = json::object();
    for (const auto& [key, value] : properties) {
        object[key] = toJson(value);
    }
    return object;
}

// The branch is chosen at compile time for each type the value can hold. Types without a branch of
// their own reach the last one and must convert to JSON directly, so a new type that does not
// convert fails to compile.
json toJson(const AnalyticsValue& value)
{
    return std::visit(
        [](const auto& held) -> json {
            using T = std::decay_t<decltype(held)>;
            // An opaque value has no JSON form and travels as null, which keeps its key in the
            // object.
            if constexpr (std::is_same_v<T, std::nullptr_t> || std::is_same_v<T, OpaqueValue>) {
                return nullptr;
            } else if constexpr (std::is_same_v<T, float>) {
                return widened(held);
            } else if constexpr (std::is_same_v<T, Foundation::Date>) {
                return utcText(held);
            } else if constexpr (std::is_same_v<T, Foundation::Url>) {
                return held.absoluteString();
            } else if constexpr (std::is_same_v<T, AnalyticsList>) {
                auto array = json::array();
                for (const auto& item : held) {
                    array.push_back(toJson(item));
                }
                return array;
            } else if constexpr (std::is_same_v<T, AnalyticsProperties>) {
                return toJson(held);
            } else {
                return held;
            }
        },
        value.storage());
}

std::string randomIdentifier()
{
    return Foundation::Uuid::random().lowercasedString();
}

std::int64_t milliseconds(Foundation::Date date)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
}

/// JSON text; bytes that are not UTF-8 (a device's name, say) become U+FFFD instead of failing.
std::string text(const json& value)
{
    return value.dump(-1, ' ', false, json::error_handler_t::replace);
}

// The outcome decides the batch's fate in `finish`: `taken` and `refused` both remove it,
// `unreadable` keeps it for another attempt.
enum class Answer { taken, refused, unreadable };

/// The service answers "1" (or {"status":1}) for a batch it took and "0" for one it refused.
Answer readAnswer(const std::string& body)
{
    const auto first = body.find_first_not_of(" \t\r\n");
    const auto last = body.find_last_not_of(" \t\r\n");
    // Surrounding blanks are cut, so "1\n" counts as "1". A blank body has no first character, and
    // calling `substr` with `npos` would throw, hence the separate empty case.
    const auto text = first == std::string::npos ? std::string() : body.substr(first, last - first + 1);
    if (text == "1") {
        return Answer::taken;
    }
    if (text == "0") {
        return Answer::refused;
    }
    // With exceptions turned off, bad JSON yields a discarded value that is not an object, so it
    // falls through to `unreadable`. An integer status other than 1 counts as refused.
    const auto parsed = json::parse(text, nullptr, false);
    if (parsed.is_object() && parsed.contains("status") && parsed["status"].is_number_integer()) {
        return parsed["status"].get<int>() == 1 ? Answer::taken : Answer::refused;
    }
    return Answer::unreadable;
}

} // namespace

std::shared_ptr<UsageAnalyticsClient>
UsageAnalyticsClient::make(std::string token, std::string serviceUrl, std::shared_ptr<Dispatch::DispatchQueue> executor,
                           std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> fetcher, WallClock wallClock,
                           Settings settings)
{
    auto interval = settings.flushInterval;
    std::shared_ptr<UsageAnalyticsClient> client(new UsageAnalyticsClient(std::move(token), std::move(serviceUrl),
                                                                          std::move(executor), std::move(fetcher),
                                                                          std::move(wallClock), settings));
    // The timer is started here and not in the constructor, because `weak_from_this` is empty
    // until a `shared_ptr` owns the object.
    client->setFlushInterval(interval);
    return client;
}

UsageAnalyticsClient::UsageAnalyticsClient(std::string token, std::string serviceUrl,
                                           std::shared_ptr<Dispatch::DispatchQueue> executor,
                                           std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> fetcher,
                                           WallClock wallClock, Settings settings)
    : m_token(std::move(token)), m_serviceUrl(std::move(serviceUrl)), m_executor(std::move(executor)),
      m_fetcher(std::move(fetcher)), m_wallClock(std::move(wallClock)), m_settings(settings),
      m_distinctId(randomIdentifier())
{
    // Paths are appended with a leading slash, so trailing ones are removed to avoid a double
    // slash in the address.
    while (!m_serviceUrl.empty() && m_serviceUrl.back() == '/') {
        m_serviceUrl.pop_back();
    }
    m_events.path = "/track";
    // The floor of 1 is needed by `enqueue`: with a maximum of 0 it would pop from an empty queue.
    // A batch size of 0 would likewise make `count - 1` wrap around in `sendNext`.
    m_events.maximum = std::max<std::size_t>(1, settings.maximumQueuedEvents);
    m_updates.path = "/engage";
    m_updates.maximum = std::max<std::size_t>(1, settings.maximumQueuedUpdates);
    m_settings.batchSize = std::max<std::size_t>(1, settings.batchSize);
}

UsageAnalyticsClient::~UsageAnalyticsClient()
{
    m_timer.cancel();
}

void UsageAnalyticsClient::setLoggingEnabled(bool enabled)
{
    m_loggingEnabled = enabled;
}

void UsageAnalyticsClient::setFlushInterval(Dispatch::Duration interval)
{
    // The old timer is cancelled first, so two never run together. A zero or negative interval
    // leaves periodic sending off, and then only explicit calls to `flush` start it.
    m_timer.cancel();
    m_settings.flushInterval = interval;
    if (interval <= Dispatch::Duration::zero()) {
        return;
    }
    m_timer =
        m_executor->scheduleRepeating(interval, Reactive::whileAlive(weak_from_this(), &UsageAnalyticsClient::flush));
}

void UsageAnalyticsClient::identify(const std::string& distinctId)
{
    // An empty identifier is ignored and the current identity stays in force.
    if (!distinctId.empty()) {
        m_distinctId = distinctId;
    }
}

void UsageAnalyticsClient::createAlias(const std::string& alias, const std::string& distinctId)
{
    // The identifier passed in is used, not the client's current one, and super properties are not
    // added.
    const json event{{"event", "$create_alias"},
                     {"properties", {{"distinct_id", distinctId}, {"alias", alias}, {"token", m_token}}}};
    enqueue(m_events, text(event));
    // The alias is remembered as soon as its event is queued, without waiting for delivery.
    m_alias = alias;
}

void UsageAnalyticsClient::track(const std::string& event, const AnalyticsProperties& properties)
{
    // Later writes win: super properties first, then the event's own, then the client's fields. A
    // caller's property named "time" or "token" is therefore replaced.
    auto values = toJson(m_superProperties);
    for (const auto& [key, value] : properties) {
        values[key] = toJson(value);
    }
    values["token"] = m_token;
    values["distinct_id"] = m_distinctId;
    values["time"] = milliseconds(m_wallClock());
    // The identifier is fixed in the queued text, so a batch sent again after a failure carries
    // the same one and the service can recognise duplicates.
    values["$insert_id"] = randomIdentifier();
    if (const auto started = m_timedEvents.find(event); started != m_timedEvents.end()) {
        // The start was taken from the executor's clock, so the end must be too; the wall clock
        // only supplies the timestamp. Erasing the start makes each timing good for one event.
        values["$duration"] = std::chrono::duration<double>(m_executor->now() - started->second).count();
        m_timedEvents.erase(started);
    }
    // The event becomes text at once, so later changes to the identity or super properties do not
    // affect entries already queued.
    enqueue(m_events, text(json{{"event", event}, {"properties", std::move(values)}}));
}

void UsageAnalyticsClient::registerSuperProperties(const AnalyticsProperties& properties)
{
    for (const auto& [key, value] : properties) {
        m_superProperties.insert_or_assign(key, value);
    }
}

void UsageAnalyticsClient::unregisterSuperProperty(const std::string& name)
{
    m_superProperties.erase(name);
}

void UsageAnalyticsClient::clearSuperProperties()
{
    m_superProperties.clear();
}

void UsageAnalyticsClient::time(const std::string& event)
{
    // Timing the same event again restarts its measurement.
    m_timedEvents.insert_or_assign(event, m_executor->now());
}

void UsageAnalyticsClient::clearTimedEvents()
{
    m_timedEvents.clear();
}

void UsageAnalyticsClient::engage(const char* operation, const AnalyticsProperties& properties)
{
    // The operation name becomes the key of the property object, as in {"$add":{"RIDES":1}}, next
    // to the identity in force at this moment.
    const json update{{"$token", m_token},
                      {"$distinct_id", m_distinctId},
                      {"$time", milliseconds(m_wallClock())},
                      {operation, toJson(properties)}};
    enqueue(m_updates, text(update));
}

void UsageAnalyticsClient::peopleSet(const AnalyticsProperties& properties)
{
    engage("$set", properties);
}

void UsageAnalyticsClient::peopleSetOnce(const AnalyticsProperties& properties)
{
    engage("$set_once", properties);
}

void UsageAnalyticsClient::peopleIncrement(const std::string& name, double by)
{
    engage("$add", AnalyticsProperties{{name, by}});
}

void UsageAnalyticsClient::reset()
{
    // Entries already queued are kept and still go out under the identity they were written with.
    // What is recorded from here on belongs to a new random one.
    m_distinctId = randomIdentifier();
    m_alias.reset();
    m_timedEvents.clear();
    m_superProperties.clear();
}

void UsageAnalyticsClient::enqueue(Queue& queue, std::string json)
{
    if (queue.entries.size() >= queue.maximum) {
        // A full queue gives up its oldest entry for the new one, even if that entry is part of
        // the batch in flight. Only the first loss is logged until `finish` sets the counter back
        // to zero.
        queue.entries.pop_front();
        if (queue.dropped++ == 0) {
            log("analytics queue " + queue.path + " is full; the oldest entries are dropped");
        }
    }
    // Identifiers only grow and are not reused, which lets `finish` tell sent entries from those
    // added in the meantime.
    queue.entries.push_back({queue.nextId++, std::move(json)});
}

void UsageAnalyticsClient::flush()
{
    // The request is remembered, so a flush during a running request or a back-off is not lost.
    // The flag is cleared once both queues are empty.
    m_flushRequested = true;
    sendNext();
}

void UsageAnalyticsClient::sendNext()
{
    if (m_sending || !m_flushRequested || m_executor->now() < m_notBefore) {
        return;
    }
    // Events go first; profile updates wait until no event is left.
    Queue* queue = !m_events.entries.empty() ? &m_events : (!m_updates.entries.empty() ? &m_updates : nullptr);
    if (queue == nullptr) {
        m_flushRequested = false;
        return;
    }
    const auto count = std::min(m_settings.batchSize, queue->entries.size());
    std::string body = "[";
    for (std::size_t index = 0; index < count; ++index) {
        if (index > 0) {
            body += ',';
        }
        body += queue->entries[index].json;
    }
    body += ']';
    // The batch is remembered by its last identifier, not by its size. If entries 5 to 54 are in
    // flight and a full queue drops 5 to add 55, removing everything up to 54 still leaves 55 in
    // place.
    const auto lastId = queue->entries[count - 1].id;

    auto url = Foundation::Url::parse(m_serviceUrl + queue->path);
    if (!url) {
        // An address that cannot be formed never will: keep the data, try after the back-off.
        finish(*queue, lastId, std::nullopt, 0, "the analytics service address is not a URL");
        return;
    }
    VexloHttpFetcher::URLRequest request(std::move(*url));
    request.httpMethod = "POST";
    request.setValue("application/json", "Content-Type");
    request.setValue("application/json", "Accept");
    request.httpBody = std::move(body);
    request.timeoutInterval = m_settings.requestTimeout;

    // Set before the request starts, so that another `flush` meanwhile returns early and does not
    // send the same entries twice.
    m_sending = true;
    // The body and the completion arrive in separate callbacks, so both share this string. The
    // body is judged only when the request has completed without failure.
    auto answer = std::make_shared<std::string>();
    const bool isEvents = queue == &m_events;
    m_request =
        m_fetcher->data(request)
            .receiveOn(*m_executor)
            .sink(Reactive::whileAlive(
                      weak_from_this(),
                      [answer, lastId, isEvents](UsageAnalyticsClient& client,
                                                 const Reactive::Completion<VexloHttpFetcher::Error>& completion) {
                          // The queue is looked up again in the living client. The callback keeps
                          // only a flag and no pointer into an object that may be gone.
                          auto& target = isEvents ? client.m_events : client.m_updates;
                          if (completion.isFailure()) {
                              client.finish(target, lastId, std::nullopt, completion.error().httpStatusCode(),
                                            completion.error().localizedDescription());
                          } else {
                              client.finish(target, lastId, *answer, 0, {});
                          }
                      }),
                  [answer](const VexloHttpFetcher::Data& data) { *answer = data; });
}

// A present `body` means the request succeeded and the service's own answer decides. Without one,
// `failedStatus` decides, with 0 standing for a failure that has no HTTP status.
void UsageAnalyticsClient::finish(Queue& queue, std::uint64_t lastId, const std::optional<std::string>& body,
                                  int failedStatus, const std::string& failure)
{
    m_sending = false;
    bool drop = false;
    bool retry = false;
    std::string reason = failure;
    if (body) {
        switch (readAnswer(*body)) {
        case Answer::taken:
            drop = true;
            break;
        case Answer::refused:
            drop = true;
            reason = "the analytics service refused a batch";
            break;
        case Answer::unreadable:
            retry = true;
            reason = "the analytics service gave an answer that is not its own";
            // Client errors are final except 408 and 429, which report a timeout and too many
            // requests and may pass later. Server errors and failures without a status are retried
            // too.
            break;
        }
    } else if (failedStatus >= 400 && failedStatus < 500 && failedStatus != 408 && failedStatus != 429) {
        // Sending the same batch again cannot help.
        drop = true;
    } else {
        retry = true;
    }
    if (drop) {
        // Comparing identifiers copes with a batch that has already lost entries from its front,
        // where removing a fixed number would also take unsent ones.
        while (!queue.entries.empty() && queue.entries.front().id <= lastId) {
            queue.entries.pop_front();
        }
        if (!reason.empty()) {
            log(reason + "; the batch is dropped");
        }
    }
    if (retry) {
        ++m_failuresInARow;
        auto delay = m_settings.firstRetryDelay;
        // The delay doubles with each failure in a row up to the maximum. With a first delay of 10
        // s and a maximum of 60 s the waits are 10, 20, 40 and then 60. Stopping at the maximum
        // also keeps a long run of failures from overflowing the value.
        for (unsigned step = 1; step < m_failuresInARow && delay < m_settings.maximumRetryDelay; ++step) {
            delay *= 2;
        }
        delay = std::min(delay, m_settings.maximumRetryDelay);
        m_notBefore = m_executor->now() + delay;
        if (m_failuresInARow == 1) {
            log("analytics could not be sent (" + reason + "); kept for a later attempt");
        }
        // No attempt is scheduled here. The entries stay queued until a `flush` comes after
        // `m_notBefore`.
        return;
    }
    // A dropped batch ends the back-off just as an accepted one does, so the entries behind it are
    // not held up.
    m_failuresInARow = 0;
    m_notBefore = {};
    queue.dropped = 0;
    // The next batch goes out in a later turn, outside this request's callback.
    m_executor->async(Reactive::whileAlive(weak_from_this(), &UsageAnalyticsClient::sendNext));
}

void UsageAnalyticsClient::log(const std::string& message) const
{
    if (m_loggingEnabled) {
        LogCentral::Logger::warn(message, __FILE__, "UsageAnalyticsClient", LogCentral::GenericLogIdentifier);
    }
}

} // namespace VexloAnalytics
