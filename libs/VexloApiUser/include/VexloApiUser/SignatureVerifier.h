#pragma once

#include <expected>
#include <memory>
#include <string>
#include <string_view>

#include "VexloApiUser/TokenError.h"
#include "VexloApiUser/VexloApiUserExport.h"

namespace VexloApiUser {

/// Checks RS256 signatures of access tokens against one RSA public key (cpp-jwt over OpenSSL).
/// Only RS256 is accepted: a token whose header names another algorithm is rejected.
/// Thread contract: immutable after creation; any thread.
class VEXLOAPIUSER_EXPORT SignatureVerifier {
public:
    /// From the realm's key text: base-64 DER (SubjectPublicKeyInfo) on one or more lines, or the
    /// same in PEM armour. Anything that is not an RSA public key is `TokenError::keyUnavailable`.
    [[nodiscard]] static std::expected<SignatureVerifier, TokenError> fromPublicKeyText(std::string_view text);

    /// True when the signature verifies, false when it does not (or the header does not say
    /// RS256); a token that cannot be read (segments, base64url, header) is an error.
    [[nodiscard]] std::expected<bool, TokenError> verify(std::string_view token) const;

private:
    explicit SignatureVerifier(std::string pem) : m_pem(std::move(pem)) {}

    std::string m_pem; // PEM text of the public key, as the verifier reads it
};

} // namespace VexloApiUser
