#pragma once

#include <optional>
#include <string>
#include <vector>

#include <httplib.h>

namespace LocalService {

/// Keeps web pages from driving the service. A page on another site can make a browser send
/// requests to loopback, and one whose name it makes resolve to 127.0.0.1 (DNS rebinding) can
/// even read the answers. So every request must name the service itself in its `Host` (a
/// loopback name, the listening host or the public URL's host, with the service's port or
/// none), and
/// the requests that change something, every control route and the network page's decision
/// must not come from another origin: a browser's `Origin` must be the service's own and its
/// `Sec-Fetch-Site` "same-origin" or "none" (typed or opened by the program). Clients that
/// are not browsers send neither header. Read-only after construction; any thread.
class RequestGuard {
public:
    struct Refusal {
        int status;
        std::string message;
        std::string description;
    };

    /// `baseUrl` is the service's public URL, `host` the address it listens on, `port` its port.
    RequestGuard(const std::string& baseUrl, const std::string& host, int port);

    /// Why the request is refused; none when it may go on.
    [[nodiscard]] std::optional<Refusal> check(const httplib::Request& req) const;

    /// "host:port" and "host" texts a `Host` header may hold (names in lower case).
    [[nodiscard]] const std::vector<std::string>& authorities() const { return m_authorities; }

private:
    [[nodiscard]] bool servedHost(const std::string& value) const;
    [[nodiscard]] bool ownOrigin(const std::string& value) const;

    std::vector<std::string> m_authorities;
    std::vector<std::string> m_origins;
};

} // namespace LocalService
