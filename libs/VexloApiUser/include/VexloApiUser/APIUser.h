#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

#include <nlohmann/json.hpp>

#include "Reactive/PassthroughSubject.h"
#include "VexloApiUser/Error.h"
#include "VexloApiUser/LoginDataDTO.h"
#include "VexloApiUser/VexloApiUserExport.h"
#include "VexloHttpFetcher/Resource.h"

namespace VexloApiUser {

/// Every request of the identity and user client, one value per request. The token, code and
/// logout cases go to the identity server (realm "vexlo", base URL "k_BASE_URL_KEY_CLOAK"), the
/// user cases to the user API ("k_BASE_URL"). User names become single percent-encoded path
/// segments. `request()` (from `Resource`) builds the complete request; an unset base URL gives
/// none (`baseURL()` is then empty; the operations report a `ConfigurationError`).
/// Thread contract: an immutable value; any thread.
class VEXLOAPIUSER_EXPORT APIUser final : public VexloHttpFetcher::Resource {
public:
    struct LoginUser {
        std::string user;
        std::string password;
    };
    /// The authorization page of an outside login provider (authorization-code flow with PKCE).
    struct LoginSocial {
        std::string provider;
        std::string redirectURI;
        std::string state;         ///< returned unchanged on the callback, checked there
        std::string codeChallenge; ///< S256 challenge of the flow's code verifier
    };
    struct LoginWithCode {
        std::string code;
        std::string redirectURI;
        std::string codeVerifier;
    };
    struct RefreshToken {
        std::string accessToken; ///< never sent
        std::string refreshToken;
    };
    struct GetUserProfile {
        std::string username;
        std::string accessToken;
    };
    struct CreateUser {
        std::string username;
        std::string password;
        std::optional<std::string> name;
        std::optional<std::string> surname;
        std::string accessToken;
    };
    struct UpdateUser {
        std::string username;
        std::string accessToken;
        nlohmann::json dictionary = nlohmann::json::object();
    };
    struct SendForgotPassword {
        std::string username;
        std::string accessToken;
    };
    struct Logout {
        std::string username; ///< never sent
        std::string accessToken;
        std::string refreshToken;
    };

    /// The nine cases, in this order.
    using Case = std::variant<LoginUser, LoginSocial, LoginWithCode, RefreshToken, GetUserProfile, CreateUser,
                              UpdateUser, SendForgotPassword, Logout>;

    explicit APIUser(Case value) : m_case(std::move(value)) {}

    [[nodiscard]] const Case& value() const noexcept { return m_case; }

    [[nodiscard]] VexloHttpFetcher::Method method() const override;
    [[nodiscard]] std::string path() const override;
    [[nodiscard]] nlohmann::json parameters() const override;
    /// Empty for the token-endpoint and authorization cases, else the access token.
    [[nodiscard]] std::optional<std::string> token() const override;
    [[nodiscard]] std::string baseURL() const override;
    [[nodiscard]] std::optional<VexloHttpFetcher::TypeBody> typeBody() const override;

    /// True for the cases served by the identity server.
    [[nodiscard]] bool usesIdentityServer() const noexcept;
    /// The case's name for logs (no values: they may be secrets).
    [[nodiscard]] std::string_view caseName() const noexcept;

    /// The base URLs, each read from the standard user defaults at its first use and kept for
    /// the life of the process; none (and read again next time) while the key is unset.
    [[nodiscard]] static std::optional<std::string> identityBaseURL();
    [[nodiscard]] static std::optional<std::string> userApiBaseURL();
    static constexpr const char* identityBaseURLKey = "k_BASE_URL_KEY_CLOAK";
    static constexpr const char* userApiBaseURLKey = "k_BASE_URL";

    /// The origin key of the registration body (its value is "MOBILE").
    static constexpr const char* originKey = "origin";
    /// The client identifiers of the identity server.
    static constexpr const char* appClientId = "vexlo-fitness";
    static constexpr const char* thirdPartyClientId = "lumenfield-third-party";
    /// The realm's path under the identity base URL; its address is the tokens' issuer.
    static constexpr const char* realmPath = "auth/realms/vexlo";
    /// The audience of the realm's access tokens (its account service).
    static constexpr const char* accessTokenAudience = "account";

    /// The application's bundle identifier when it has none of its own.
    static constexpr const char* fallbackBundleIdentifier = "com.vexlo.vexlodezedoz";
    /// The bundle identifier in lower case followed by "://oauth2Callback" (the fallback
    /// identifier for an empty one).
    [[nodiscard]] static std::string redirectURI(std::string_view bundleIdentifier);

    using RefreshTokenSubject = Reactive::PassthroughSubject<std::pair<LoginDataDTO, std::string>, Error>;
    /// Process-wide subject of (token set, user name) pairs; made on first access.
    [[nodiscard]] static RefreshTokenSubject& ObservableRefreshToken();

private:
    Case m_case;
};

} // namespace VexloApiUser
