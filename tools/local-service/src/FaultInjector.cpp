/*
 * Keeps the list of faults to inject and decides which one, if any, applies to a request. parse()
 * turns a JSON description into a Fault or an error text without touching the list; add() stores
 * the result under a new id, and take() hands out a copy for each matching request and retires a
 * fault once its count is used up. The list and the id counter are guarded by one mutex, so
 * requests may take faults while control calls change them.
 */
#include "FaultInjector.h"

#include <algorithm>
#include <random>

#include "UserDirectory.h"

namespace LocalService {

// Optional fields that are not set appear as null, so every key is present in each listing.
nlohmann::json Fault::toJson() const
{
    nlohmann::json out = {{"id", id},
                          {"method", method},
                          {"path", path},
                          {"delayMs", delayMs},
                          {"malformedJson", malformedJson},
                          {"drop", drop},
                          {"trickleMs", trickleMs},
                          {"trickleUpToMs", std::max(trickleMs, trickleUpToMs)},
                          {"hits", hits}};
    out["status"] = status ? nlohmann::json(*status) : nlohmann::json();
    out["body"] = body ? nlohmann::json(*body) : nlohmann::json();
    out["contentType"] = contentType.empty() ? nlohmann::json() : nlohmann::json(contentType);
    out["times"] = times ? nlohmann::json(*times) : nlohmann::json();
    return out;
}

// A fixed time, or a fresh random one for each call when a range is given; both ends of the range
// can come up.
std::chrono::milliseconds Fault::trickleTime() const
{
    if (trickleUpToMs <= trickleMs)
        return std::chrono::milliseconds(trickleMs);
    // One generator per thread, so drawing a number needs no lock.
    thread_local std::mt19937_64 random{std::random_device{}()};
    return std::chrono::milliseconds(std::uniform_int_distribution<std::int64_t>(trickleMs, trickleUpToMs)(random));
}

// Checks each field on its own first, then the combinations, which need all fields in place. The
// first problem found is the one reported. Unknown keys are ignored.
std::expected<Fault, std::string> FaultInjector::parse(const nlohmann::json& body)
{
    if (!body.is_object())
        return std::unexpected(std::string("a fault is a JSON object"));
    Fault fault;
    if (!body.contains("path") || !body["path"].is_string() || body["path"].get<std::string>().empty() ||
        body["path"].get<std::string>().front() != '/')
        return std::unexpected(
            std::string("\"path\" must be a path starting with \"/\" (a trailing \"*\" matches a prefix)"));
    fault.path = body["path"].get<std::string>();
    // Control routes are never faulted; a fault that could only hit them would silently never apply.
    const std::string_view stem =
        fault.path.back() == '*' ? std::string_view(fault.path).substr(0, fault.path.size() - 1) : fault.path;
    if (stem.starts_with("/_control") ||
        (fault.path.back() == '*' && stem.size() > 1 && std::string_view("/_control/").starts_with(stem)))
        return std::unexpected(std::string("\"path\" may not point into /_control/: control routes are never faulted"));
    if (body.contains("method")) {
        if (!body["method"].is_string())
            return std::unexpected(std::string("\"method\" must be a text"));
        // Stored in upper case because take() compares methods exactly. A fault without a method
        // applies to all of them.
        fault.method = upperCase(body["method"].get<std::string>());
        if (fault.method != "GET" && fault.method != "HEAD" && fault.method != "POST" && fault.method != "PUT" &&
            fault.method != "DELETE")
            return std::unexpected(std::string("\"method\" must be GET, HEAD, POST, PUT or DELETE"));
    }
    if (body.contains("status") && !body["status"].is_null()) {
        // 1xx statuses announce an answer that never comes.
        if (!body["status"].is_number_integer() || body["status"].get<std::int64_t>() < 200 ||
            body["status"].get<std::int64_t>() > 599)
            return std::unexpected(std::string("\"status\" must be an HTTP status from 200 to 599"));
        fault.status = body["status"].get<int>();
    }
    // A text is sent as it is, so it need not be JSON; any other value is sent as its JSON text.
    if (body.contains("body") && !body["body"].is_null())
        fault.body = body["body"].is_string() ? body["body"].get<std::string>() : body["body"].dump();
    if (body.contains("contentType") && !body["contentType"].is_null()) {
        if (!body["contentType"].is_string() || body["contentType"].get<std::string>().empty())
            return std::unexpected(std::string("\"contentType\" must be a media type such as \"text/html\""));
        fault.contentType = body["contentType"].get<std::string>();
    }
    if (body.contains("delayMs")) {
        if (!body["delayMs"].is_number_integer() || body["delayMs"].get<std::int64_t>() < 0 ||
            body["delayMs"].get<std::int64_t>() > 120000)
            return std::unexpected(std::string("\"delayMs\" must be a whole number from 0 to 120000"));
        fault.delayMs = body["delayMs"].get<std::int64_t>();
    }
    for (const char* length : {"trickleMs", "trickleUpToMs"}) {
        if (!body.contains(length))
            continue;
        if (!body[length].is_number_integer() || body[length].get<std::int64_t>() < 1 ||
            body[length].get<std::int64_t>() > 120000)
            return std::unexpected("\"" + std::string(length) + "\" must be a whole number from 1 to 120000");
    }
    // Given values are at least 1 after the loop above, so 0 can stand for "not given" in the
    // checks that follow.
    fault.trickleMs = body.value("trickleMs", std::int64_t{0});
    fault.trickleUpToMs = body.value("trickleUpToMs", std::int64_t{0});
    // Refuses an upper value on its own as well as a reversed range such as 500 to 200; equal
    // values are fine and mean a fixed time.
    if (fault.trickleUpToMs != 0 && (fault.trickleMs == 0 || fault.trickleUpToMs < fault.trickleMs))
        return std::unexpected(std::string("\"trickleUpToMs\" goes with a \"trickleMs\" no larger than it"));
    for (const char* flag : {"malformedJson", "drop"})
        if (body.contains(flag) && !body[flag].is_boolean())
            return std::unexpected("\"" + std::string(flag) + "\" must be true or false");
    fault.malformedJson = body.value("malformedJson", false);
    fault.drop = body.value("drop", false);
    if (body.contains("times") && !body["times"].is_null()) {
        if (!body["times"].is_number_integer() || body["times"].get<std::int64_t>() < 1)
            return std::unexpected(std::string("\"times\" must be a whole number of at least 1"));
        fault.times = body["times"].get<std::int64_t>();
    }
    // A delay may still go with a drop. A content type may not: without a body it fails the next
    // check.
    if (fault.drop && (fault.status || fault.body || fault.malformedJson || fault.trickleMs > 0))
        return std::unexpected(std::string("\"drop\" closes the connection before any body: it takes no \"status\", "
                                           "\"body\", \"malformedJson\" or \"trickleMs\""));
    if (!fault.contentType.empty() && !fault.body)
        return std::unexpected(std::string("\"contentType\" is the type of an injected \"body\": it needs one"));
    if (fault.body && !fault.status && !fault.malformedJson)
        return std::unexpected(
            std::string("\"body\" is the body of an injected answer: it needs \"status\" or \"malformedJson\""));
    // HTTP defines these two statuses as having no body, so an injected or malformed one could not
    // be delivered.
    if (fault.status && (*fault.status == 204 || *fault.status == 304) && (fault.body || fault.malformedJson))
        return std::unexpected("status " + std::to_string(*fault.status) + " carries no body");
    if (!fault.status && !fault.malformedJson && !fault.drop && fault.delayMs == 0 && fault.trickleMs == 0)
        return std::unexpected(std::string(
            "a fault needs at least one of \"status\", \"delayMs\", \"malformedJson\", \"drop\" or \"trickleMs\""));
    return fault;
}

// The id is given under the lock, so two faults added at once get different ids, and it is read
// back from the list because the parameter has been moved from.
std::int64_t FaultInjector::add(Fault fault)
{
    std::lock_guard lock(m_mutex);
    fault.id = m_nextId++;
    m_faults.push_back(std::move(fault));
    return m_faults.back().id;
}

// The id counter goes on, so an id from before the clearing is not given out again.
void FaultInjector::clear()
{
    std::lock_guard lock(m_mutex);
    m_faults.clear();
}

// The first match in order of adding wins and later ones are not combined with it; they get their
// turn once it is used up or cleared. The path must not be empty in any stored fault, which
// parse() ensures.
std::optional<Fault> FaultInjector::take(const std::string& method, const std::string& path)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_faults.begin(); it != m_faults.end(); ++it) {
        if (!it->method.empty() && it->method != method)
            continue;
        const bool prefix = it->path.back() == '*';
        const bool matches =
            prefix ? path.starts_with(std::string_view(it->path).substr(0, it->path.size() - 1)) : path == it->path;
        if (!matches)
            continue;
        ++it->hits;
        // Copied before the possible erase, and after counting, so the copy includes this hit. The
        // caller can use it without the lock.
        Fault hit = *it;
        // With times 2, the first hit leaves 1 >= 2 false and the fault stays; the second removes
        // it. Without times it stays until cleared. Erasing ends the iterator's validity, which is
        // why the function returns right after.
        if (it->times && it->hits >= *it->times)
            m_faults.erase(it);
        return hit;
    }
    return std::nullopt;
}

// Lists the faults still in force, with their hit counts so far; used-up ones are gone. Without
// any the result is an empty array, not null.
nlohmann::json FaultInjector::toJson() const
{
    std::lock_guard lock(m_mutex);
    auto out = nlohmann::json::array();
    for (const auto& fault : m_faults)
        out.push_back(fault.toJson());
    return out;
}

} // namespace LocalService
