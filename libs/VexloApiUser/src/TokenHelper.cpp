/*
 * Decides whether an access token can be accepted and reads claims out of it. The key text or file
 * set beforehand is turned into one process-wide verifier on first use, and that result is kept,
 * failure included, so a key has to be set before the first signature check. isValid looks only at
 * the signature; payload and the functions built on it look only at the contents. verifyToken
 * joins the two in order: signature, realm expectations, then claims, and the first failure ends
 * it.
 */
#include "VexloApiUser/TokenHelper.h"

#include <algorithm>
#include <fstream>
#include <mutex>
#include <sstream>

#include "JwtSegments.h"
#include "Reactive/Future.h"
#include "VexloHttpFetcher/VexloDecoder.h"

namespace VexloApiUser {

namespace {

/// Where the verifier's key comes from; read once, at the first signature check.
struct KeyState {
    // Guards both members below; the setters and publicKeyText hold it while they touch them.
    std::mutex mutex;
    std::optional<std::string> text;
    std::optional<std::filesystem::path> file;
};

KeyState& keyState()
{
    static KeyState state;
    return state;
}

std::expected<std::string, TokenHelperError> readPublicKey(const std::filesystem::path& file)
{
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        return std::unexpected(TokenHelperError::errorpbpublicNotFound);
    }
    std::ostringstream text;
    // An empty file is no error here: it gives an empty text, which fromPublicKeyText later
    // refuses.
    text << stream.rdbuf();
    return text.str();
}

std::expected<std::string, TokenHelperError> publicKeyText()
{
    auto& state = keyState();
    const std::scoped_lock lock(state.mutex);
    // Text wins over a file when both are set, and the file is then not opened.
    if (state.text) {
        return *state.text;
    }
    if (state.file) {
        return readPublicKey(*state.file);
    }
    return std::unexpected(TokenHelperError::errorpbpublicNotFound);
}

std::optional<SignatureVerifier> buildVerifier()
{
    // Failures are dropped here; every later check reports the key as unavailable.
    const auto text = publicKeyText();
    if (!text) {
        return std::nullopt;
    }
    auto verifier = SignatureVerifier::fromPublicKeyText(*text);
    if (!verifier) {
        return std::nullopt;
    }
    return std::move(*verifier);
}

} // namespace

void TokenHelper::setPublicKey(std::string text)
{
    auto& state = keyState();
    const std::scoped_lock lock(state.mutex);
    state.text = std::move(text);
}

void TokenHelper::setPublicKeyFile(std::filesystem::path file)
{
    auto& state = keyState();
    const std::scoped_lock lock(state.mutex);
    state.file = std::move(file);
}

// The pointer refers to a static object, so callers must not delete it; null means that no
// verifier could be built.
const SignatureVerifier* TokenHelper::signatureVerifier()
{
    static const std::optional<SignatureVerifier> verifier = buildVerifier(); // built once, thread-safe
    return verifier ? &*verifier : nullptr;
}

std::expected<bool, TokenError> TokenHelper::isValid(std::string_view accessToken)
{
    const auto* verifier = signatureVerifier();
    if (verifier == nullptr) {
        return std::unexpected(TokenError::keyUnavailable());
    }
    return verifier->verify(accessToken);
}

// The signature is not looked at, so the claims are only what the token says about itself; call
// isValid first where its origin matters.
std::expected<VexloJWTPayload, TokenError> TokenHelper::payload(std::string_view fromAccessToken)
{
    auto segments = detail::splitToken(fromAccessToken);
    if (!segments) {
        return std::unexpected(std::move(segments.error()));
    }
    auto payload = VexloHttpFetcher::VexloDecoder().decode<VexloJWTPayload>(segments->payload);
    if (!payload) {
        return std::unexpected(TokenError{TokenError::Kind::invalidPayload, payload.error().description()});
    }
    return std::move(*payload);
}

namespace {

// One claim of the payload, or the payload's failure.
template <class Field>
std::expected<Field, TokenError> claim(std::string_view token, Field VexloJWTPayload::*field)
{
    // Every call splits and decodes the token again, so a caller that needs several claims does
    // better with one call of payload.
    auto claims = TokenHelper::payload(token);
    if (!claims) {
        return std::unexpected(std::move(claims.error()));
    }
    return std::move(*claims.*field);
}

} // namespace

std::expected<std::optional<std::string>, TokenError> TokenHelper::extractUsername(std::string_view fromToken)
{
    return claim(fromToken, &VexloJWTPayload::preferred_username);
}

std::expected<std::optional<std::string>, TokenError> TokenHelper::extractClient(std::string_view fromToken)
{
    return claim(fromToken, &VexloJWTPayload::clientID);
}

std::expected<std::optional<std::vector<std::string>>, TokenError> TokenHelper::extractRoles(std::string_view fromToken)
{
    auto roles = claim(fromToken, &VexloJWTPayload::roles);
    if (!roles) {
        return std::unexpected(std::move(roles.error()));
    }
    return std::optional<std::vector<std::string>>(std::move(*roles));
}

namespace {

// The claims of a token whose "exp" lies after `limit`.
std::expected<VexloJWTPayload, TokenError> liveClaims(std::string_view token,
                                                      std::chrono::system_clock::time_point limit)
{
    auto claims = TokenHelper::payload(token);
    if (!claims) {
        return claims;
    }
    if (!claims->expiration) {
        return std::unexpected(TokenError{TokenError::Kind::expirationMissing, {}});
    }
    const auto limitSeconds = std::chrono::duration_cast<std::chrono::seconds>(limit.time_since_epoch()).count();
    // The limit itself is too late: with a limit of 1000 an exp of 1000 is expired and 1001 is
    // live. Fractions of a second are cut off above, so 1000.9 also counts as 1000.
    if (*claims->expiration <= limitSeconds) {
        return std::unexpected(TokenError{TokenError::Kind::tokenExpired, {}});
    }
    return claims;
}

} // namespace

std::expected<void, TokenError> TokenHelper::checkExpiration(std::string_view token,
                                                             std::chrono::system_clock::time_point now)
{
    auto claims = liveClaims(token, now);
    if (!claims) {
        return std::unexpected(std::move(claims.error()));
    }
    return {};
}

std::expected<bool, TokenError> TokenHelper::isExpired(std::string_view fromToken,
                                                       std::chrono::system_clock::time_point now)
{
    const auto checked = checkExpiration(fromToken, now);
    if (checked) {
        return false;
    }
    const auto kind = checked.error().kind;
    // A token with no exp is treated as expired; other kinds mean that the token could not be
    // read, so neither true nor false is given.
    if (kind == TokenError::Kind::tokenExpired || kind == TokenError::Kind::expirationMissing) {
        return true;
    }
    return std::unexpected(checked.error());
}

std::expected<void, TokenError> TokenHelper::checkClaims(std::string_view token, const TokenExpectations& expected,
                                                         std::chrono::system_clock::time_point now)
{
    // Moving the limit back tolerates clocks that differ. With a skew of 60 seconds at time 1000,
    // an exp of 950 still passes here, while checkExpiration, which allows none, would refuse it.
    auto claims = liveClaims(token, now - allowedClockSkew);
    if (!claims) {
        return std::unexpected(std::move(claims.error()));
    }
    // A missing issuer differs from any text, so it fails as well.
    if (claims->issuer != expected.issuer) {
        return std::unexpected(TokenError{TokenError::Kind::foreignIssuer, claims->issuer.value_or("")});
    }
    const auto& audience = claims->audience;
    // One shared name is enough; a missing or empty audience fails.
    const bool ourAudience = audience && std::ranges::any_of(*audience, [&](const std::string& name) {
                                 return std::ranges::find(expected.audiences, name) != expected.audiences.end();
                             });
    if (!ourAudience) {
        return std::unexpected(TokenError{TokenError::Kind::foreignAudience, {}});
    }
    // The client is tested only when the token names one.
    if (claims->clientID && std::ranges::find(expected.clients, *claims->clientID) == expected.clients.end()) {
        return std::unexpected(TokenError{TokenError::Kind::foreignClient, *claims->clientID});
    }
    // Keeps out other token types issued by the same realm, and tokens without typ.
    if (claims->typ != "Bearer") {
        return std::unexpected(TokenError{TokenError::Kind::notAnAccessToken, claims->typ.value_or("")});
    }
    return {};
}

Reactive::AnyPublisher<LoginDataDTO, Error> TokenHelper::verifyToken(const LoginDataDTO& loginData,
                                                                     std::chrono::system_clock::time_point now)
{
    // The login data and the time are captured by value, so the body does not depend on the
    // caller's reference. Each path fulfils the promise once and, on failure, returns at once.
    return Reactive::Future<LoginDataDTO, Error>(
        [loginData, now](const Reactive::Future<LoginDataDTO, Error>::Promise& promise) {
            const auto verdict = isValid(loginData.accessToken);
            if (!verdict) {
                promise(std::unexpected(Error(verdict.error())));
                return;
            }
            // A false verdict becomes an error here, so subscribers do not receive login data
            // whose token failed the signature check.
            if (!*verdict) {
                promise(std::unexpected(Error(TokenError::signatureRejected())));
                return;
            }
            // A genuine signature says who wrote the token, not that it is a live sign-in for us.
            const auto expected = TokenExpectations::ofRealm();
            // Without a base URL there is no issuer to compare with, so the token is refused
            // rather than accepted on its signature alone.
            if (!expected) {
                promise(std::unexpected(Error(TokenError{TokenError::Kind::foreignIssuer, {}})));
                return;
            }
            if (auto checked = checkClaims(loginData.accessToken, *expected, now); !checked) {
                promise(std::unexpected(Error(std::move(checked.error()))));
                return;
            }
            promise(loginData);
        });
}

} // namespace VexloApiUser
