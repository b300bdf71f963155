/*
 * Keeps recent requests in a queue bounded by count and by bytes, and renders them as JSON. add
 * cuts the body, stores the record and drops old ones from the front; its return value is what
 * answered later needs to fill in the status. The queue, the byte total and the last identifier
 * are shared between threads and are touched only under the mutex.
 */
#include "RequestLog.h"

#include "Base64.h"
#include "Utf8.h"

namespace LocalService {
namespace {

// An array of objects keeps the order and repeated names, which a JSON object would lose.
nlohmann::json pairs(const std::vector<std::pair<std::string, std::string>>& list)
{
    auto out = nlohmann::json::array();
    for (const auto& [name, value] : list)
        out.push_back({{"name", name}, {"value", value}});
    return out;
}

} // namespace

RequestLog::RequestLog(Limits limits) : m_limits(limits) {}

// Must give the same number when a record is added and when it is dropped, or the running total
// drifts. answered changes only the status, which is not counted here.
std::size_t RequestLog::weightOf(const RecordedRequest& request)
{
    std::size_t weight = request.method.size() + request.path.size() + request.target.size() + request.body.size();
    for (const auto& [name, value] : request.query)
        weight += name.size() + value.size();
    for (const auto& [name, value] : request.headers)
        weight += name.size() + value.size();
    return weight;
}

std::uint64_t RequestLog::add(RecordedRequest request, std::string_view body)
{
    // Taken before the cut; toJson recognises a cut body by this being larger than the stored one.
    request.bodySize = body.size();
    // A cut text body stays text: the cut never splits a UTF-8 sequence.
    const auto textPrefix = utf8Prefix(body, m_limits.maxBodyBytes);
    const auto kept = isUtf8(textPrefix) ? textPrefix : body.substr(0, m_limits.maxBodyBytes);
    request.body.assign(kept);
    // Measured before the record is moved into the queue, and outside the lock.
    const std::size_t weight = weightOf(request);
    std::lock_guard lock(m_mutex);
    request.id = ++m_lastId;
    m_requests.push_back(std::move(request));
    m_totalBytes += weight;
    // The newest record always stays, even if it alone exceeds maxTotalBytes.
    while (m_requests.size() > 1 &&
           (m_requests.size() > m_limits.maxRequests || m_totalBytes > m_limits.maxTotalBytes)) {
        m_totalBytes -= weightOf(m_requests.front());
        m_requests.pop_front();
    }
    return m_lastId;
}

void RequestLog::answered(std::uint64_t id, int status)
{
    std::lock_guard lock(m_mutex);
    // Answers come soon after their request: look from the newest.
    for (auto request = m_requests.rbegin(); request != m_requests.rend(); ++request) {
        if (request->id == id) {
            request->status = status;
            return;
        }
    }
}

void RequestLog::clear()
{
    std::lock_guard lock(m_mutex);
    // m_lastId is not reset, so a late answer to a cleared request cannot match a newer one.
    m_requests.clear();
    m_totalBytes = 0;
}

std::size_t RequestLog::size() const
{
    std::lock_guard lock(m_mutex);
    return m_requests.size();
}

nlohmann::json RequestLog::toJson() const
{
    std::lock_guard lock(m_mutex);
    auto out = nlohmann::json::array();
    for (const auto& request : m_requests) {
        nlohmann::json entry = {{"time", request.time},          {"method", request.method},
                                {"path", request.path},          {"target", request.target},
                                {"query", pairs(request.query)}, {"headers", pairs(request.headers)}};
        // A convenience for lookup by name: of repeated headers the last value stays, while
        // "headers" has them all.
        auto headerMap = nlohmann::json::object();
        for (const auto& [name, value] : request.headers)
            headerMap[name] = value;
        entry["headerMap"] = headerMap;
        // JSON text must be UTF-8, and the library by default throws on other bytes when the value
        // is dumped.
        if (isUtf8(request.body))
            entry["body"] = request.body;
        else
            entry["bodyBase64"] = base64Encode(request.body);
        if (request.bodySize > request.body.size()) {
            entry["bodyTruncated"] = true;
            entry["bodySize"] = request.bodySize;
        }
        if (request.status != 0)
            entry["status"] = request.status;
        out.push_back(std::move(entry));
    }
    return out;
}

} // namespace LocalService
