#pragma once

#include <chrono>
#include <cstdint>
#include <expected>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace LocalService {

/// One fault set through the control routes: which requests it hits and what it does to them.
struct Fault {
    std::int64_t id = 0;
    std::string method;              ///< empty: any method
    std::string path;                ///< exact path, or a prefix when it ends in "*"
    std::optional<int> status;       ///< answer with this status instead of the route's
    std::optional<std::string> body; ///< body of that answer (default: a JSON error)
    std::string contentType;         ///< that body's content type; empty: application/json
    std::int64_t delayMs = 0;        ///< wait before answering
    bool malformedJson = false;      ///< answer with a body that is not JSON
    bool drop = false;               ///< close the connection without a complete answer
    /// Feed the answer's body a few bytes at a time over this long (a slow line); 0: at once.
    std::int64_t trickleMs = 0;
    /// With `trickleMs`: each answer takes a time picked at random from `trickleMs` to this.
    std::int64_t trickleUpToMs = 0;
    std::optional<std::int64_t> times; ///< how many requests it hits; none: until cleared
    std::int64_t hits = 0;

    nlohmann::json toJson() const;
    /// How long this hit's body is fed over: from `trickleMs` to `trickleUpToMs`, at random.
    std::chrono::milliseconds trickleTime() const;
};

/// The faults in force. The first fault that matches a request applies and counts one hit.
/// Thread-safe.
class FaultInjector {
public:
    /// Reads a fault from its JSON form; a message for a malformed one.
    static std::expected<Fault, std::string> parse(const nlohmann::json& body);
    std::int64_t add(Fault fault);
    void clear();
    std::optional<Fault> take(const std::string& method, const std::string& path);
    nlohmann::json toJson() const;

private:
    mutable std::mutex m_mutex;
    std::vector<Fault> m_faults;
    std::int64_t m_nextId = 1;
};

} // namespace LocalService
