#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace LocalService {

/// One request as it arrived (its body possibly cut, see `RequestLog`).
struct RecordedRequest {
    std::int64_t time = 0; ///< milliseconds since 1970
    std::string method;
    std::string path;
    std::string target; ///< path and query as sent
    std::vector<std::pair<std::string, std::string>> query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;           ///< as sent, or its first `maxBodyBytes` when `bodySize` is larger
    std::uint64_t bodySize = 0; ///< bytes of the body as sent (its secrets replaced)
    int status = 0;             ///< the answer's status once it went out; 0 before
    std::uint64_t id = 0;       ///< given by the log
};

/// The most recent requests the service received, oldest first: at most `maxRequests` of them
/// and `maxTotalBytes` of their texts; a body longer than `maxBodyBytes` is kept cut and marked.
/// Thread-safe.
class RequestLog {
public:
    struct Limits {
        std::size_t maxRequests = 1000;
        std::size_t maxBodyBytes = 1024 * 1024;
        std::size_t maxTotalBytes = 16 * 1024 * 1024;
    };

    RequestLog() = default;
    explicit RequestLog(Limits limits);

    /// Keeps the request with (at most the allowed part of) its body, dropping the oldest as needed;
    /// returns its identifier in the log.
    std::uint64_t add(RecordedRequest request, std::string_view body);
    /// The answer to request `id` went out with `status` (nothing when the log no longer holds it).
    void answered(std::uint64_t id, int status);
    void clear();
    /// JSON array of the records; a body that is not UTF-8 is given as "bodyBase64", a cut one
    /// carries "bodyTruncated": true and "bodySize", an answered one its "status".
    nlohmann::json toJson() const;
    std::size_t size() const;

private:
    static std::size_t weightOf(const RecordedRequest& request);

    Limits m_limits;
    mutable std::mutex m_mutex;
    std::deque<RecordedRequest> m_requests;
    std::size_t m_totalBytes = 0;
    std::uint64_t m_lastId = 0;
};

} // namespace LocalService
