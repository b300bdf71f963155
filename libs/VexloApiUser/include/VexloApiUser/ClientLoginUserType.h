#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Void.h"
#include "VexloApiUser/AuthorizationRequest.h"
#include "VexloApiUser/Error.h"
#include "VexloApiUser/LoginDataDTO.h"
#include "VexloApiUser/VexloApiUserExport.h"
#include "VexloHttpFetcher/ErrorValue.h"

namespace VexloApiUser {

/// The identity operations: sign-in with a password or an authorization code, refresh,
/// sign-out and the password reminder. Every token set passes the signature check before it is
/// delivered (a failure is logged, then delivered as the error). Publishers deliver at most one
/// value, then finish, or fail.
///
/// Thread contract: any thread; results arrive on the HTTP client's delivery scheduler.
class VEXLOAPIUSER_EXPORT ClientLoginUserType {
public:
    virtual ~ClientLoginUserType() = default;

    /// Password grant (client "vexlo-fitness", scope "offline_access").
    [[nodiscard]] virtual Reactive::AnyPublisher<LoginDataDTO, Error> loginUser(const std::string& user,
                                                                                const std::string& password) const = 0;
    /// The identity server's sign-in page for `withProvider` with a fresh `state` and PKCE
    /// challenge; nothing is sent. None when no address can be formed (identity base URL unset).
    [[nodiscard]] virtual std::optional<AuthorizationRequest> login(std::string_view withProvider) const = 0;
    /// Exchanges the code the page returned, with the request's redirect address and verifier.
    [[nodiscard]] virtual Reactive::AnyPublisher<LoginDataDTO, Error>
    loginWithCode(const std::string& code, const AuthorizationRequest& request) const = 0;
    /// Ends the session on the identity server (refresh token in the form, access token as bearer).
    [[nodiscard]] virtual Reactive::AnyPublisher<Reactive::Void, Error>
    logout(const std::string& username, const std::string& accessToken, const std::string& refreshToken) const = 0;
    /// Signs in the service account, then asks the user API to mail `username` a reminder.
    /// Without a service account: `ConfigurationError::serviceAccount`, nothing sent.
    [[nodiscard]] virtual Reactive::AnyPublisher<Reactive::Void, Error>
    rememberPassword(const std::string& username) const = 0;
    /// Refresh grant; the user name and the access token are not sent.
    [[nodiscard]] virtual Reactive::AnyPublisher<LoginDataDTO, Error>
    refreshToken(const std::string& username, const std::string& accessToken,
                 const std::string& refreshToken) const = 0;

    /// Whether a failed call is worth a token refresh: a refresh token is given and the error's
    /// status (an `HTTPError`'s status, else the general error code) is 401, 402 or 403.
    /// Writes one debug line to standard output that never carries the token.
    [[nodiscard]] static bool checkToRefreshToken(const std::optional<std::string>& refreshToken, const Error& error);
    [[nodiscard]] static bool checkToRefreshToken(const std::optional<std::string>& refreshToken,
                                                  const VexloHttpFetcher::ErrorValue& error);

protected:
    ClientLoginUserType() = default;
};

} // namespace VexloApiUser
