#pragma once

#include <string>

#include "VexloApiUser/VexloApiUserExport.h"

namespace VexloApiUser {

/// Why an access token could not be read or verified (the token decoder's invalid-token kind).
/// `text` never holds the token. A plain value; any thread.
struct VEXLOAPIUSER_EXPORT TokenError {
    enum class Kind {
        keyUnavailable,       ///< no verifier: the key file "pbpublic.pem" is missing or unusable; text "pbpublic"
        signatureRejected,    ///< the signature does not verify with the realm's key (or is not RS256)
        malformedToken,       ///< not three dot-separated segments
        invalidBase64,        ///< a segment that is not base64url
        invalidHeader,        ///< a header segment that is not a JSON object
        invalidPayload,       ///< a payload that does not decode as a token payload; text = reader error
        signatureCheckFailed, ///< the signature check itself failed; text = why
        tokenExpired,         ///< "exp" lies in the past
        expirationMissing,    ///< no "exp" claim
        foreignIssuer,        ///< "iss" is not the realm the program signs in with (or no realm is set)
        foreignAudience,      ///< "aud" names none of the audiences the program's tokens have
        foreignClient,        ///< "azp" is not one of the program's clients
        notAnAccessToken,     ///< "typ" is not "Bearer" (a refresh or ID token)
    };

    Kind kind;
    std::string text;

    [[nodiscard]] static TokenError keyUnavailable() { return {Kind::keyUnavailable, "pbpublic"}; }
    [[nodiscard]] static TokenError signatureRejected() { return {Kind::signatureRejected, {}}; }

    /// "signatureRejected", "invalidPayload: keyNotFound at ...", ...
    [[nodiscard]] std::string description() const;

    friend bool operator==(const TokenError&, const TokenError&) = default;
};

[[nodiscard]] VEXLOAPIUSER_EXPORT const char* toString(TokenError::Kind kind) noexcept;

} // namespace VexloApiUser
