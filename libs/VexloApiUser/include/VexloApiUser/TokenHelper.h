#pragma once

#include <chrono>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Reactive/AnyPublisher.h"
#include "VexloApiUser/Error.h"
#include "VexloApiUser/LoginDataDTO.h"
#include "VexloApiUser/SignatureVerifier.h"
#include "VexloApiUser/TokenError.h"
#include "VexloApiUser/TokenExpectations.h"
#include "VexloApiUser/VexloApiUserExport.h"
#include "VexloApiUser/VexloJWTPayload.h"

namespace VexloApiUser {

/// Operations on the identity server's access tokens: the signature check against the realm's
/// public key, the payload, the user name, client and roles it carries, and its expiry.
///
/// The signature check rests on one process-wide verifier, built on first use from the realm's
/// public key and never rebuilt. The key is the deployment's (the program installs it with
/// `setPublicKey` at start, from the environment's "identityPublicKey"); a key file set with
/// `setPublicKeyFile` serves when no key text was set. With neither, or a key that is not an RSA
/// public key, every check fails with `TokenError::keyUnavailable` ("pbpublic") while payload
/// reading still works. No signature is checked when reading the payload.
/// Thread contract: all static, any thread.
class VEXLOAPIUSER_EXPORT TokenHelper {
public:
    TokenHelper() = delete;

    /// Sets the realm's public key: base-64 DER, or the same in PEM armour. Only a call made
    /// before the first signature check has an effect.
    static void setPublicKey(std::string text);
    /// Sets a file holding the key, read at the first signature check when no key text was set.
    static void setPublicKeyFile(std::filesystem::path file);

    /// The process-wide verifier; null when it could not be built.
    [[nodiscard]] static const SignatureVerifier* signatureVerifier();

    [[nodiscard]] static std::expected<bool, TokenError> isValid(std::string_view accessToken);
    [[nodiscard]] static std::expected<VexloJWTPayload, TokenError> payload(std::string_view fromAccessToken);
    [[nodiscard]] static std::expected<std::optional<std::string>, TokenError>
    extractUsername(std::string_view fromToken);
    [[nodiscard]] static std::expected<std::optional<std::string>, TokenError>
    extractClient(std::string_view fromToken);
    [[nodiscard]] static std::expected<std::optional<std::vector<std::string>>, TokenError>
    extractRoles(std::string_view fromToken);

    /// Succeeds when the token has an "exp" later than `now`; else `tokenExpired` or
    /// `expirationMissing` (payload failures pass through).
    [[nodiscard]] static std::expected<void, TokenError>
    checkExpiration(std::string_view token,
                    std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
    /// True when the expiry check fails (a missing "exp" included), false when it passes.
    [[nodiscard]] static std::expected<bool, TokenError>
    isExpired(std::string_view fromToken, std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

    /// How far a token's "exp" may lie behind the program's clock (the two clocks' skew).
    static constexpr std::chrono::seconds allowedClockSkew{30};

    /// Succeeds when the token is a live access token of the expected realm: "exp" later than
    /// `now` less the allowed skew, "iss" the expected issuer, "aud" holding an expected
    /// audience, "azp" (when present) an expected client and "typ" "Bearer". Otherwise the
    /// first claim that fails, in that order (payload failures pass through).
    [[nodiscard]] static std::expected<void, TokenError>
    checkClaims(std::string_view token, const TokenExpectations& expected,
                std::chrono::system_clock::time_point now = std::chrono::system_clock::now());

    /// Checks `loginData.accessToken` at once: its signature, then its claims against the realm
    /// of the program's identity base URL (`TokenExpectations::ofRealm`; none set fails as
    /// `foreignIssuer`). The publisher then delivers `loginData` unchanged, or fails with the
    /// token error.
    [[nodiscard]] static Reactive::AnyPublisher<LoginDataDTO, Error>
    verifyToken(const LoginDataDTO& loginData,
                std::chrono::system_clock::time_point now = std::chrono::system_clock::now());
};

} // namespace VexloApiUser
