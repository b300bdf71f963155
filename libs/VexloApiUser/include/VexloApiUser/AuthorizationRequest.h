#pragma once

#include <expected>
#include <string>
#include <string_view>

#include "Foundation/Url.h"
#include "VexloApiUser/VexloApiUserExport.h"

namespace VexloApiUser {

/// Why a callback address was not accepted.
struct VEXLOAPIUSER_EXPORT AuthorizationCallbackError {
    enum class Kind {
        wrongAddress,  ///< not the request's redirect address
        stateMissing,  ///< no "state"
        stateMismatch, ///< a "state" other than the request's
        denied,        ///< the server answered "error" (its value in `message`)
        codeMissing,   ///< neither "code" nor "error"
        notPending,    ///< no request waits for a callback, or it was already answered
    };

    Kind kind;
    std::string message;

    [[nodiscard]] std::string description() const;

    friend bool operator==(const AuthorizationCallbackError&, const AuthorizationCallbackError&) = default;
};

/// One authorization-code sign-in through the identity server's page: the page's address, the
/// random `state` it carries, and the PKCE (S256) code verifier the code exchange must send.
/// Make it with `ClientLoginUserType::login(withProvider:)`. Holds a secret (the verifier): never
/// log it. A plain value; any thread.
struct VEXLOAPIUSER_EXPORT AuthorizationRequest {
    Foundation::Url url;
    std::string state;
    std::string codeVerifier;
    std::string redirectURI;

    /// The scheme of the redirect address, for the web authentication session.
    [[nodiscard]] std::string callbackScheme() const;

    /// The authorization code of a callback address: it must go to `redirectURI` and carry this
    /// request's `state`; an "error" item is `denied`. Accepting a callback only once, and
    /// only while its request is pending, is the caller's part.
    [[nodiscard]] std::expected<std::string, AuthorizationCallbackError>
    code(const Foundation::Url& fromCallback) const;

    /// 32 random bytes in base64url (43 characters), and its S256 challenge.
    [[nodiscard]] static std::string makeCodeVerifier();
    [[nodiscard]] static std::string codeChallenge(std::string_view codeVerifier);
    /// 128 random bits in base64url.
    [[nodiscard]] static std::string makeState();
};

} // namespace VexloApiUser
