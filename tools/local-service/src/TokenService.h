#pragma once

#include "JwtSigner.h"
#include "ServiceClock.h"
#include "UserDirectory.h"

#include <atomic>
#include <cstdint>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace LocalService {

/// An OAuth error answer: {"error", "error_description"} with its HTTP status.
struct OAuthError {
    int status;
    std::string error;
    std::string description;
};

/// Who a valid access token speaks for.
struct AccessGrant {
    std::string userUuid;
    std::string username;
    std::string clientId;
    std::vector<std::string> roles;
};

/// Sessions, refresh tokens, authorization codes and the RS256 access tokens of the identity
/// server. Thread-safe: every operation takes the service's lock.
class TokenService {
public:
    TokenService(const ServiceClock& clock, std::unique_ptr<JwtSigner> signer, std::string issuer,
        std::int64_t accessLifetimeSeconds, std::int64_t refreshLifetimeSeconds);

    /// A new session for the user and its token answer.
    nlohmann::json issue(const UserRecord& user, const std::string& clientId, const std::string& scope);
    std::expected<nlohmann::json, OAuthError> refresh(const std::string& refreshToken, const std::string& clientId,
        const UserDirectory& users);
    /// Ends the session the refresh token belongs to; its access tokens stop working too.
    std::expected<void, OAuthError> logout(const std::string& refreshToken, const std::string& clientId);

    /// A single-use code valid for 60 s, bound to the client, the redirect URI and the PKCE challenge.
    std::string createCode(const std::string& userUuid, const std::string& clientId, const std::string& redirectUri,
        const std::string& codeChallenge, const std::string& scope);
    std::expected<nlohmann::json, OAuthError> exchangeCode(const std::string& code, const std::string& clientId,
        const std::string& redirectUri, const std::string& codeVerifier, const UserDirectory& users);

    /// The grant of a bearer token that is signed by us, unexpired and of a live session.
    std::expected<AccessGrant, std::string> verifyAccessToken(const std::string& token) const;

    void setLifetimes(std::optional<std::int64_t> accessSeconds, std::optional<std::int64_t> refreshSeconds);
    nlohmann::json lifetimes() const;

    const JwtSigner& signer() const { return *m_signer; }
    const std::string& issuer() const { return m_issuer; }

private:
    struct Session {
        std::string userUuid;
        std::string clientId;
        std::string scope;
        bool ended = false;
    };
    struct RefreshEntry {
        std::string sessionId;
        std::int64_t expiresAt; ///< seconds; 0 never
    };
    struct CodeEntry {
        std::string userUuid;
        std::string clientId;
        std::string redirectUri;
        std::string codeChallenge;
        std::string scope;
        std::int64_t expiresAt;
    };
    nlohmann::json answerLocked(const UserRecord& user, const std::string& sessionId);

    const ServiceClock& m_clock;
    std::unique_ptr<JwtSigner> m_signer;
    std::string m_issuer;
    mutable std::mutex m_mutex;
    std::int64_t m_accessLifetime;
    std::int64_t m_refreshLifetime;
    std::map<std::string, Session> m_sessions;
    std::map<std::string, RefreshEntry> m_refreshTokens;
    std::map<std::string, CodeEntry> m_codes;
};

} // namespace LocalService
