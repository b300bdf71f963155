#include "RequestGuard.h"

#include <algorithm>

#include "HttpHelpers.h"
#include "RedirectUri.h"
#include "TextHelpers.h"
#include "UserDirectory.h"

namespace LocalService {
namespace {

void addOnce(std::vector<std::string>& list, std::string value)
{
    if (std::ranges::find(list, value) == list.end())
        list.push_back(std::move(value));
}

std::string bracketed(const std::string& host)
{
    return host.find(':') != std::string::npos && !host.starts_with("[") ? "[" + host + "]" : host;
}

/// Whether the request changes what the service holds or hands out: anything but a plain read,
/// the control routes (their reads show every request) and the network's consent decision.
bool needsSameOrigin(const httplib::Request& req)
{
    if (req.method != "GET" && req.method != "HEAD")
        return true;
    if (req.path.starts_with("/_control/"))
        return true;
    return req.path == "/oauth/mobile/authorize" && formValue(queryItems(req), "decision").has_value();
}

} // namespace

RequestGuard::RequestGuard(const std::string& baseUrl, const std::string& host, int port)
{
    std::vector<std::pair<std::string, int>> served = {{"127.0.0.1", port}, {"localhost", port}, {"[::1]", port}};
    const std::string listening = lowerCase(host);
    if (listening != "0.0.0.0" && listening != "::" && !listening.empty())
        served.emplace_back(bracketed(listening), port);
    std::string scheme = "http";
    if (const auto url = RedirectUri::parse(baseUrl); url && url->hasAuthority && !url->host.empty()) {
        scheme = url->scheme;
        served.emplace_back(url->host, url->port.value_or(url->scheme == "https" ? 443 : 80));
    }
    for (const auto& [name, number] : served) {
        // A browser names any port but its scheme's default; a Host of the bare name comes
        // from no page that reaches this port, and what it names is the service all the same.
        addOnce(m_authorities, name + ":" + std::to_string(number));
        addOnce(m_authorities, name);
        addOnce(m_origins, scheme + "://" + name + ":" + std::to_string(number));
        if ((number == 80 && scheme == "http") || (number == 443 && scheme == "https"))
            addOnce(m_origins, scheme + "://" + name);
    }
}

bool RequestGuard::servedHost(const std::string& value) const
{
    return std::ranges::find(m_authorities, lowerCase(trimmed(value))) != m_authorities.end();
}

bool RequestGuard::ownOrigin(const std::string& value) const
{
    return std::ranges::find(m_origins, lowerCase(trimmed(value))) != m_origins.end();
}

std::optional<RequestGuard::Refusal> RequestGuard::check(const httplib::Request& req) const
{
    // A request without a Host comes from no browser (every browser sends one).
    if (req.has_header("Host") && !servedHost(req.get_header_value("Host")))
        return Refusal{421, "Misdirected request",
                       "This service answers only for " + m_authorities.front() + " and its other loopback names"};
    if (!needsSameOrigin(req))
        return std::nullopt;
    if (req.has_header("Origin") && !ownOrigin(req.get_header_value("Origin")))
        return Refusal{403, "Cross-origin request refused", "Requests from other sites are not served here"};
    if (req.has_header("Sec-Fetch-Site")) {
        const std::string site = lowerCase(trimmed(req.get_header_value("Sec-Fetch-Site")));
        if (site != "same-origin" && site != "none")
            return Refusal{403, "Cross-site request refused", "Requests from other sites are not served here"};
    }
    return std::nullopt;
}

} // namespace LocalService
