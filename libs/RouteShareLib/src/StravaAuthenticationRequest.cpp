/*
 * Builds the address of the authorisation page in two steps. The constructor fixes scheme, host
 * and path in one string, and getURL parses that string and adds the query from the public fields.
 * Changing a field later therefore alters the next getURL result, while the host stays as
 * constructed.
 */
#include "RouteShareLib/StravaAuthenticationRequest.h"

#include <algorithm>
#include <cctype>

#include "Foundation/UrlComponents.h"

namespace RouteShareLib {

namespace {

// Whether `host` ("name[:port]") names this machine: localhost, 127.x.y.z or [::1].
bool isLoopback(std::string_view host)
{
    std::string_view name = host;
    // IPv6 is handled first because its colons would break the port cut below. "[::1]:8080" is cut
    // to "[::1]"; without a closing bracket the cut is empty and the answer is false.
    if (name.starts_with('[')) {
        return name.substr(0, name.find(']') + 1) == "[::1]";
    }
    name = name.substr(0, name.find(':'));
    if (name == "localhost") {
        return true;
    }
    if (!name.starts_with("127.") || std::count(name.begin(), name.end(), '.') != 3) {
        return false;
    }
    return std::all_of(name.begin(), name.end(),
                       [](char c) { return c == '.' || std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

} // namespace

std::string_view rawValue(ApprovalPrompt prompt) noexcept
{
    return prompt == ApprovalPrompt::force ? "force" : "auto";
}

// The inverse of rawValue; the match is exact, so "Force" gives none.
std::optional<ApprovalPrompt> approvalPromptFromRawValue(std::string_view text) noexcept
{
    if (text == "force") {
        return ApprovalPrompt::force;
    }
    if (text == "auto") {
        return ApprovalPrompt::auto_;
    }
    return std::nullopt;
}

StravaAuthenticationRequest::StravaAuthenticationRequest(std::int64_t clientId, std::string redirectURI,
                                                         std::string domain, ApprovalPrompt approvalPrompt,
                                                         std::string state, std::string host)
    : clientId(clientId), redirectURI(std::move(redirectURI)), domain(std::move(domain)),
      approvalPrompt(approvalPrompt), state(std::move(state)),
      // Plain http only to this machine (a network played on loopback); every other host over https.
      m_stravaBaseAuthUrl((isLoopback(host) ? "http://" : "https://") + host + "/oauth/mobile/authorize")
{}

std::optional<Foundation::Url> StravaAuthenticationRequest::getURL() const
{
    auto components = Foundation::UrlComponents::parse(m_stravaBaseAuthUrl);
    if (!components) {
        return std::nullopt;
    }
    components->queryItems = std::vector<Foundation::UrlQueryItem>{
        {"response_type", "code"},
        {"client_id", std::to_string(clientId)},
        {"redirect_uri", redirectURI + "://" + domain},
        {"approval_prompt", std::string(rawValue(approvalPrompt))},
        {"scope", scope},
    };
    if (!state.empty()) {
        components->queryItems->push_back({"state", state});
    }
    auto url = components->url();
    if (!url) {
        return std::nullopt;
    }
    return std::move(*url);
}

} // namespace RouteShareLib
