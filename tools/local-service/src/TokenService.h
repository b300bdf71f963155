#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <expected>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "JwtSigner.h"
#include "ServiceClock.h"
#include "UserDirectory.h"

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
/// server. What has expired by the service clock is forgotten: a session once its refresh tokens
/// and access tokens have all expired (or it was ended and its access tokens expired), codes after
/// their 60 s. Bounds: `kMaxSessions` live sessions (the oldest is ended to make room),
/// `kMaxRefreshTokensPerSession` valid refresh tokens per session (the oldest stops working),
/// `kMaxCodes` unspent codes. Thread-safe: every operation takes the service's lock.
class TokenService {
public:
    static constexpr std::size_t kMaxSessions = 10'000;
    static constexpr std::size_t kMaxRefreshTokensPerSession = 100;
    static constexpr std::size_t kMaxCodes = 10'000;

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
                                                           const std::string& redirectUri,
                                                           const std::string& codeVerifier, const UserDirectory& users);

    /// The grant of a bearer token that is signed by us, unexpired and of a live session.
    std::expected<AccessGrant, std::string> verifyAccessToken(const std::string& token) const;

    void setLifetimes(std::optional<std::int64_t> accessSeconds, std::optional<std::int64_t> refreshSeconds);
    /// Sessions still remembered (live ones, and ended ones whose access tokens have not expired).
    std::size_t sessionCount() const;
    nlohmann::json lifetimes() const;

    const JwtSigner& signer() const { return *m_signer; }
    const std::string& issuer() const { return m_issuer; }

private:
    struct Session {
        std::string userUuid;
        std::string clientId;
        std::string scope;
        bool ended = false;
        std::uint64_t serial = 0;              ///< order of creation
        std::int64_t accessExpiresAt = 0;      ///< seconds; the latest expiry of its access tokens
        std::deque<std::string> refreshTokens; ///< oldest first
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
    std::string newSessionLocked(const std::string& userUuid, const std::string& clientId, const std::string& scope);
    void forgetSessionLocked(std::map<std::string, Session>::iterator session);
    /// Forgets what has expired (at most once per second of the service clock) and keeps the bounds.
    void sweepLocked();

    const ServiceClock& m_clock;
    std::unique_ptr<JwtSigner> m_signer;
    std::string m_issuer;
    mutable std::mutex m_mutex;
    std::int64_t m_accessLifetime;
    std::int64_t m_refreshLifetime;
    std::map<std::string, Session> m_sessions;
    std::map<std::string, RefreshEntry> m_refreshTokens;
    std::map<std::string, CodeEntry> m_codes;
    std::uint64_t m_nextSerial = 0;
    std::int64_t m_lastSweep = 0;
};

} // namespace LocalService
