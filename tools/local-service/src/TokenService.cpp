/*
 * Issues, renews, ends and checks the tokens of the identity server. A login either calls `issue`
 * directly or goes through `createCode` and `exchangeCode`; both paths end in `newSessionLocked`
 * followed by `answerLocked`, which signs the tokens and records a refresh token that `refresh`
 * can later trade for a new answer. Sessions, refresh tokens and codes live in three maps guarded
 * by one mutex. The methods ending in `Locked` expect the caller to hold that mutex already and
 * must not take it again, since it is not recursive. `verifyAccessToken` accepts a signed token
 * only while its session is still in the map and not ended.
 */
#include "TokenService.h"

#include <algorithm>

#include "Base64.h"

namespace LocalService {

// The clock is kept by reference and must outlive the service; the signer is owned.
TokenService::TokenService(const ServiceClock& clock, std::unique_ptr<JwtSigner> signer, std::string issuer,
                           std::int64_t accessLifetimeSeconds, std::int64_t refreshLifetimeSeconds)
    : m_clock(clock), m_signer(std::move(signer)), m_issuer(std::move(issuer)), m_accessLifetime(accessLifetimeSeconds),
      m_refreshLifetime(refreshLifetimeSeconds)
{}

// Builds the token answer for an existing session and records its new refresh token. The session
// must be in the map: `at` throws for an unknown id.
nlohmann::json TokenService::answerLocked(const UserRecord& user, const std::string& sessionId)
{
    const Session& session = m_sessions.at(sessionId);
    const std::int64_t now = m_clock.nowSeconds();
    const auto& profile = user.profile;
    // The string check comes first because `operator[]` on a const JSON object must not be used
    // with a missing key. A missing, null or non-text name ends up as an empty string.
    const std::string given =
        profile.value("firstName", nlohmann::json()).is_string() ? profile["firstName"].get<std::string>() : "";
    const std::string family =
        profile.value("surname", nlohmann::json()).is_string() ? profile["surname"].get<std::string>() : "";
    // A service account has no account of its own to manage or view.
    const auto accountRoles =
        user.serviceAccount ? nlohmann::json::array() : nlohmann::json::array({"manage-account", "view-profile"});
    // `session_state` carries the session id that `verifyAccessToken` looks up, and it reads the
    // roles back from `realm_access`. The doubled braces matter: they make an object with the
    // member "roles", where a single pair would make a two-element array.
    nlohmann::json claims = {
        {"exp", now + m_accessLifetime},
        {"iat", now},
        {"jti", randomUuid()},
        {"iss", m_issuer},
        {"aud", "account"},
        {"sub", user.uuid},
        {"typ", "Bearer"},
        {"azp", session.clientId},
        {"session_state", sessionId},
        {"acr", "1"},
        {"allowed-origins", nlohmann::json::array()},
        {"realm_access", {{"roles", user.roles}}},
        {"resource_access", {{"account", {{"roles", accountRoles}}}}},
        {"scope", session.scope},
        {"preferred_username", user.username},
        {"email", user.email},
    };
    // With both names, "Ann" and "Lee" give "Ann Lee"; with one of them that name stands alone;
    // with neither the claim is left out.
    if (!given.empty() || !family.empty())
        claims["name"] = given.empty() ? family : family.empty() ? given : given + " " + family;
    if (!given.empty())
        claims["given_name"] = given;
    if (!family.empty())
        claims["family_name"] = family;

    Session& stored = m_sessions.at(sessionId);
    // The maximum is kept because `setLifetimes` may shorten the lifetime between two answers. A
    // token issued at 1000 for 300 s runs to 1300; one issued at 1010 for 60 s runs to 1070, and
    // the session must still be remembered until 1300 or the first token would be refused early.
    stored.accessExpiresAt = std::max(stored.accessExpiresAt, now + m_accessLifetime);
    const std::string refreshToken = randomToken(32);
    // A refresh lifetime of zero or less is stored as expiry 0, which the checks in `refresh` and
    // `sweepLocked` read as never expiring.
    m_refreshTokens[refreshToken] = {sessionId, m_refreshLifetime > 0 ? now + m_refreshLifetime : 0};
    stored.refreshTokens.push_back(refreshToken);
    // The new token sits at the back, so the 101st pushes out the one at the front. Map and deque
    // are changed together to stay in step.
    if (stored.refreshTokens.size() > kMaxRefreshTokensPerSession) {
        m_refreshTokens.erase(stored.refreshTokens.front());
        stored.refreshTokens.pop_front();
    }
    nlohmann::json answer = {
        {"access_token", m_signer->sign(claims)},
        {"expires_in", m_accessLifetime},
        {"refresh_expires_in", m_refreshLifetime},
        {"refresh_token", refreshToken},
        {"token_type", "Bearer"},
        {"not-before-policy", 0},
        {"session_state", sessionId},
        {"scope", session.scope},
    };
    // The ID token is addressed to the client instead of "account", and its `typ` of "ID" makes
    // `verifyAccessToken` refuse it as a bearer token.
    if (session.scope.find("openid") != std::string::npos) {
        nlohmann::json idClaims = {{"exp", now + m_accessLifetime},
                                   {"iat", now},
                                   {"iss", m_issuer},
                                   {"aud", session.clientId},
                                   {"sub", user.uuid},
                                   {"typ", "ID"},
                                   {"azp", session.clientId},
                                   {"session_state", sessionId},
                                   {"preferred_username", user.username},
                                   {"email", user.email}};
        answer["id_token"] = m_signer->sign(idClaims);
    }
    return answer;
}

// Adds a session that has no tokens yet. Until `answerLocked` fills it, its access expiry is 0 and
// its token list empty, so a sweep would drop it; callers therefore do both under one hold of the
// lock.
std::string TokenService::newSessionLocked(const std::string& userUuid, const std::string& clientId,
                                           const std::string& scope)
{
    sweepLocked();
    const std::string sessionId = randomUuid();
    Session session;
    session.userUuid = userUuid;
    session.clientId = clientId;
    session.scope = scope;
    session.serial = m_nextSerial++;
    m_sessions.emplace(sessionId, std::move(session));
    // The map is ordered by random id, so the age has to come from the serial. The session just
    // added has the highest serial and is not the one evicted.
    while (m_sessions.size() > kMaxSessions) {
        const auto oldest =
            std::ranges::min_element(m_sessions, {}, [](const auto& entry) { return entry.second.serial; });
        forgetSessionLocked(oldest);
    }
    return sessionId;
}

// Removes a session with its refresh tokens. The tokens go first, because the list naming them
// disappears with the session. The passed iterator is invalid afterwards.
void TokenService::forgetSessionLocked(std::map<std::string, Session>::iterator session)
{
    for (const auto& token : session->second.refreshTokens)
        m_refreshTokens.erase(token);
    m_sessions.erase(session);
}

void TokenService::sweepLocked()
{
    const std::int64_t now = m_clock.nowSeconds();
    // A full pass runs at most once per clock second, but too many codes force one even within the
    // same second. The test is for equality, so a clock that was set back also triggers a pass.
    if (now == m_lastSweep && m_codes.size() <= kMaxCodes)
        return;
    m_lastSweep = now;
    std::erase_if(m_codes, [now](const auto& entry) { return entry.second.expiresAt <= now; });
    // If dropping expired codes is not enough, those nearest their expiry go first.
    while (m_codes.size() > kMaxCodes)
        m_codes.erase(std::ranges::min_element(m_codes, {}, [](const auto& entry) { return entry.second.expiresAt; }));
    for (auto session = m_sessions.begin(); session != m_sessions.end();) {
        auto& tokens = session->second.refreshTokens;
        // The predicate also erases the map entry, so one pass clears a token from both places. A
        // token without a map entry counts as expired.
        std::erase_if(tokens, [&](const std::string& token) {
            const auto entry = m_refreshTokens.find(token);
            const bool expired =
                entry == m_refreshTokens.end() || (entry->second.expiresAt != 0 && entry->second.expiresAt <= now);
            if (expired && entry != m_refreshTokens.end())
                m_refreshTokens.erase(entry);
            return expired;
        });
        // A session ended by `logout` has no refresh tokens left and goes once its last access
        // token has run out. One holding a refresh token with expiry 0 stays until it is ended or
        // evicted.
        if (tokens.empty() && session->second.accessExpiresAt <= now)
            session = m_sessions.erase(session);
        else
            ++session;
    }
}

std::size_t TokenService::sessionCount() const
{
    std::lock_guard lock(m_mutex);
    return m_sessions.size();
}

nlohmann::json TokenService::issue(const UserRecord& user, const std::string& clientId, const std::string& scope)
{
    std::lock_guard lock(m_mutex);
    return answerLocked(user, newSessionLocked(user.uuid, clientId, scope));
}

std::expected<nlohmann::json, OAuthError> TokenService::refresh(const std::string& refreshToken,
                                                                const std::string& clientId, const UserDirectory& users)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_refreshTokens.find(refreshToken);
    if (it == m_refreshTokens.end())
        return std::unexpected(OAuthError{400, "invalid_grant", "Invalid refresh token"});
    // Expiry is tested here as well because sweeps only run when a session or code is created, so
    // an expired entry may still be in the map.
    if (it->second.expiresAt != 0 && it->second.expiresAt <= m_clock.nowSeconds())
        return std::unexpected(OAuthError{400, "invalid_grant", "Token is not active"});
    const auto found = m_sessions.find(it->second.sessionId);
    if (found == m_sessions.end() || found->second.ended)
        return std::unexpected(OAuthError{400, "invalid_grant", "Session not active"});
    const Session& session = found->second;
    if (session.clientId != clientId)
        return std::unexpected(OAuthError{400, "invalid_grant", "Token client and authorized client don't match"});
    // The user is looked up afresh, so the new tokens carry the current roles and profile and a
    // removed user gets none. The lock is held during this call, so the directory must not call
    // back into this service.
    const auto user = users.find(session.userUuid);
    if (!user)
        return std::unexpected(OAuthError{400, "invalid_grant", "User not found"});
    return answerLocked(*user, it->second.sessionId);
}

std::expected<void, OAuthError> TokenService::logout(const std::string& refreshToken, const std::string& clientId)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_refreshTokens.find(refreshToken);
    if (it == m_refreshTokens.end())
        return std::unexpected(OAuthError{400, "invalid_grant", "Invalid refresh token"});
    const auto found = m_sessions.find(it->second.sessionId);
    if (found == m_sessions.end())
        return std::unexpected(OAuthError{400, "invalid_grant", "Session not active"});
    Session& session = found->second;
    if (session.clientId != clientId)
        return std::unexpected(OAuthError{400, "invalid_grant", "Token client and authorized client don't match"});
    // The session is marked, not erased; `verifyAccessToken` refuses its tokens from now on, and a
    // later sweep removes it.
    session.ended = true;
    for (const auto& token : session.refreshTokens)
        m_refreshTokens.erase(token);
    session.refreshTokens.clear();
    return {};
}

std::string TokenService::createCode(const std::string& userUuid, const std::string& clientId,
                                     const std::string& redirectUri, const std::string& codeChallenge,
                                     const std::string& scope)
{
    std::lock_guard lock(m_mutex);
    sweepLocked();
    const std::string code = randomToken(24);
    m_codes[code] = {userUuid, clientId, redirectUri, codeChallenge, scope, m_clock.nowSeconds() + 60};
    return code;
}

std::expected<nlohmann::json, OAuthError>
TokenService::exchangeCode(const std::string& code, const std::string& clientId, const std::string& redirectUri,
                           const std::string& codeVerifier, const UserDirectory& users)
{
    std::lock_guard lock(m_mutex);
    const auto it = m_codes.find(code);
    if (it == m_codes.end())
        return std::unexpected(OAuthError{400, "invalid_grant", "Code not valid"});
    // Copied, because erasing the entry invalidates the iterator while the checks below still need
    // its values.
    const CodeEntry entry = it->second;
    m_codes.erase(it); // single use, whatever the outcome
    // The expiry second itself is already too late: a code made at 1000 works up to 1059.
    if (entry.expiresAt <= m_clock.nowSeconds())
        return std::unexpected(OAuthError{400, "invalid_grant", "Code not valid"});
    if (entry.clientId != clientId)
        return std::unexpected(OAuthError{400, "invalid_grant", "Code was issued to another client"});
    if (entry.redirectUri != redirectUri)
        return std::unexpected(OAuthError{400, "invalid_grant", "Incorrect redirect_uri"});
    // Every client is public (it holds no secret): only the verifier shows the exchange comes from
    // the one that asked for the code.
    if (entry.codeChallenge.empty())
        return std::unexpected(OAuthError{400, "invalid_grant", "The code was issued without a PKCE challenge"});
    if (codeVerifier.empty())
        return std::unexpected(OAuthError{400, "invalid_grant", "PKCE code verifier not specified"});
    // The stored challenge has to be the unpadded base64url form of the verifier's SHA-256 digest,
    // as in the S256 method of PKCE; a challenge equal to the plain verifier does not match.
    if (base64UrlEncode(sha256(codeVerifier)) != entry.codeChallenge)
        return std::unexpected(OAuthError{400, "invalid_grant", "PKCE verification failed"});
    const auto user = users.find(entry.userUuid);
    if (!user)
        return std::unexpected(OAuthError{400, "invalid_grant", "User not found"});
    // The scope comes from the code, so the exchange cannot ask for a different one.
    return answerLocked(*user, newSessionLocked(user->uuid, clientId, entry.scope));
}

std::expected<AccessGrant, std::string> TokenService::verifyAccessToken(const std::string& token) const
{
    const auto claims = m_signer->verify(token);
    if (!claims)
        return std::unexpected(claims.error());
    const auto& c = *claims;
    // A missing or non-integer `exp` is treated like one in the past.
    if (!c.value("exp", nlohmann::json()).is_number_integer() || c["exp"].get<std::int64_t>() <= m_clock.nowSeconds())
        return std::unexpected(std::string("the token has expired"));
    if (c.value("typ", "") != "Bearer")
        return std::unexpected(std::string("not an access token"));
    // The lock is taken only now, so signature checking does not hold up other requests.
    std::lock_guard lock(m_mutex);
    const auto session = m_sessions.find(c.value("session_state", ""));
    if (session == m_sessions.end() || session->second.ended)
        return std::unexpected(std::string("the session has ended"));
    // The grant is read from the token's claims, not from the user directory, so changed roles
    // show only in tokens issued after the change.
    AccessGrant grant{c.value("sub", ""), c.value("preferred_username", ""), c.value("azp", ""), {}};
    if (c.contains("realm_access") && c["realm_access"].is_object())
        grant.roles = c["realm_access"].value("roles", std::vector<std::string>{});
    return grant;
}

// An absent value leaves that lifetime as it is. Tokens already issued keep their expiry; the new
// values apply from the next answer on.
void TokenService::setLifetimes(std::optional<std::int64_t> accessSeconds, std::optional<std::int64_t> refreshSeconds)
{
    std::lock_guard lock(m_mutex);
    if (accessSeconds)
        m_accessLifetime = *accessSeconds;
    if (refreshSeconds)
        m_refreshLifetime = *refreshSeconds;
}

nlohmann::json TokenService::lifetimes() const
{
    std::lock_guard lock(m_mutex);
    return {{"accessTokenLifetime", m_accessLifetime}, {"refreshTokenLifetime", m_refreshLifetime}};
}

} // namespace LocalService
