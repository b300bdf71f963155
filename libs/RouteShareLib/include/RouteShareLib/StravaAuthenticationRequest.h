#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Url.h"
#include "RouteShareLib/RouteShareLibExport.h"

namespace RouteShareLib {

/// Whether the network asks the rider for consent again.
enum class ApprovalPrompt { force, auto_ };

/// "force", "auto".
[[nodiscard]] ROUTESHARELIB_EXPORT std::string_view rawValue(ApprovalPrompt prompt) noexcept;
[[nodiscard]] ROUTESHARELIB_EXPORT std::optional<ApprovalPrompt>
approvalPromptFromRawValue(std::string_view text) noexcept;

/// The address of the network's OAuth authorisation page (https://<host>/oauth/mobile/authorize;
/// http only for a loopback host: localhost, 127.x.y.z or [::1], with or without a port)
/// with response_type, client_id, redirect_uri ("<redirectURI>://<domain>"), approval_prompt and
/// scope, in that order, then `state` when one is given. A plain value; any thread.
struct ROUTESHARELIB_EXPORT StravaAuthenticationRequest {
    /// The network's host when the deployment names none.
    static constexpr const char* defaultHost = "www.strava.com";
    static constexpr const char* scope = "read_all,profile:read_all,profile:write,activity:read_all,activity:write";

    StravaAuthenticationRequest(std::int64_t clientId, std::string redirectURI, std::string domain,
                                ApprovalPrompt approvalPrompt, std::string state = {}, std::string host = defaultHost);

    std::int64_t clientId;
    std::string redirectURI;
    std::string domain;
    ApprovalPrompt approvalPrompt;
    /// Returned unchanged on the callback; empty: not sent.
    std::string state;

    /// None when the address cannot be formed (a host that is no host name).
    [[nodiscard]] std::optional<Foundation::Url> getURL() const;

private:
    std::string m_stravaBaseAuthUrl;
};

} // namespace RouteShareLib
