#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace LocalService {

/// One request as it arrived.
struct RecordedRequest {
    std::int64_t time = 0; ///< milliseconds since 1970
    std::string method;
    std::string path;
    std::string target; ///< path and query as sent
    std::vector<std::pair<std::string, std::string>> query;
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
};

/// Every request the service received, oldest first. Thread-safe.
class RequestLog {
public:
    void add(RecordedRequest request);
    void clear();
    /// JSON array of the records; a body that is not UTF-8 is given as "bodyBase64".
    nlohmann::json toJson() const;
    std::size_t size() const;

private:
    mutable std::mutex m_mutex;
    std::vector<RecordedRequest> m_requests;
};

} // namespace LocalService
