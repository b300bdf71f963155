#include "RouteShareLib/StravaAuthenticationRequest.h"

#include "Foundation/UrlComponents.h"

namespace RouteShareLib {

std::string_view rawValue(ApprovalPrompt prompt) noexcept
{
    return prompt == ApprovalPrompt::force ? "force" : "auto";
}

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
      m_stravaBaseAuthUrl("https://" + host + "/oauth/mobile/authorize")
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
