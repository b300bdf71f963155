/*
 * Turns sign-in, sign-out and profile operations into requests and delivers their results as
 * publishers. A request starts as an APIUser value, passes buildRequest and is sent by the shared
 * client, whose errors are lifted into this library's Error. Replies that carry tokens also go
 * through checkLoginData, so login data is delivered only after TokenHelper::verifyToken accepts
 * it. Password reminders and user creation first log in with the service account and use its
 * access token. login is the exception: it sends nothing and only prepares the URL for a provider
 * sign-in.
 */
#include "VexloApiUser/UserClient.h"

#include <utility>

#include "LogCentral/Logger.h"
#include "Reactive/Fail.h"
#include "VexloApiUser/APIUser.h"
#include "VexloApiUser/TokenHelper.h"

namespace VexloApiUser {

using Reactive::AnyPublisher;
using VexloHttpFetcher::Client;
using VexloHttpFetcher::URLRequest;

namespace {

constexpr std::string_view kLogId = UserClient::logIdentifier;

void logInfo(const char* text, std::string_view function)
{
    LogCentral::Logger::info(std::string(text), __FILE__, function, kLogId);
}

// Problems found before sending are reported through the publisher, so callers handle them in the
// same place as network errors.
template <class T>
AnyPublisher<T, Error> failNow(Error error)
{
    return Reactive::Fail<T, Error>(std::move(error));
}

Error lift(const VexloHttpFetcher::Error& error)
{
    return Error(error);
}

// The request of `resource`; an unset base URL is named rather than sent as an empty URL.
std::expected<URLRequest, Error> buildRequest(const APIUser& resource)
{
    // Only the base URL this resource needs is tested, so a missing user API URL does not stop an
    // identity request.
    const bool identity = resource.usesIdentityServer();
    if (identity ? !APIUser::identityBaseURL() : !APIUser::userApiBaseURL()) {
        return std::unexpected(Error(ConfigurationError{identity ? ConfigurationError::Setting::identityBaseURL
                                                                 : ConfigurationError::Setting::userApiBaseURL}));
    }
    auto request = resource.request();
    if (!request) {
        return std::unexpected(Error(request.error()));
    }
    return std::move(*request);
}

template <class T>
AnyPublisher<T, Error> getObject(const Client& client, const APIUser& resource)
{
    auto request = buildRequest(resource);
    if (!request) {
        return failNow<T>(std::move(request.error()));
    }
    return client.getObject<T>(*request).mapError(lift);
}

AnyPublisher<Reactive::Void, Error> getEmpty(const Client& client, const APIUser& resource)
{
    auto request = buildRequest(resource);
    if (!request) {
        return failNow<Reactive::Void>(std::move(request.error()));
    }
    return client.data(*request).map([](const VexloHttpFetcher::Data&) { return Reactive::Void{}; }).mapError(lift);
}

// Every token set passes the signature check before anyone sees it; a failure of the check is
// logged (never the token), then delivered.
AnyPublisher<LoginDataDTO, Error> checkLoginData(const AnyPublisher<LoginDataDTO, Error>& obs)
{
    // The check starts when a token set arrives, not when the request is made.
    return obs.flatMap([](const LoginDataDTO& loginData) {
        return TokenHelper::verifyToken(loginData).mapError([](const Error& error) {
            LogCentral::Logger::error(error.localizedDescription(), __FILE__, "checkLoginData(obs:)", kLogId);
            return error;
        });
    });
}

// Only the presence of the refresh token is logged, not its text. With a token, 401 gives true and
// 500 gives false; without one, 401 gives false too. An empty string counts as present.
bool worthRefreshing(const std::optional<std::string>& refreshToken, const std::string& description, int code)
{
    LogCentral::Logger::debug(
        [&] {
            return "checkToRefreshToken: error " + description + " (" + std::to_string(code) +
                   "), refresh token: " + (refreshToken ? "YES" : "NO");
        },
        __FILE__, "checkToRefreshToken", kLogId);
    return refreshToken.has_value() && (code == 401 || code == 402 || code == 403);
}

} // namespace

bool ClientLoginUserType::checkToRefreshToken(const std::optional<std::string>& refreshToken, const Error& error)
{
    return worthRefreshing(refreshToken, error.localizedDescription(), error.errorValue().code);
}

bool ClientLoginUserType::checkToRefreshToken(const std::optional<std::string>& refreshToken,
                                              const VexloHttpFetcher::ErrorValue& error)
{
    return worthRefreshing(refreshToken, error.localizedDescription(), error.code);
}

// client must not be null, because the methods dereference it. The redirect URI is worked out once
// here, so the authorization requests of this object all carry the same one.
UserClient::UserClient(std::shared_ptr<const Client> client, std::optional<ServiceAccount> serviceAccount,
                       std::string bundleIdentifier)
    : m_client(std::move(client)), m_serviceAccount(std::move(serviceAccount)),
      m_redirectURI(APIUser::redirectURI(bundleIdentifier))
{}

// Also used by rememberPassword and createUserWithusername for the service account, so that
// account's token has to meet the same realm expectations as a user's.
AnyPublisher<LoginDataDTO, Error> UserClient::loginUser(const std::string& user, const std::string& password) const
{
    logInfo("Call to loginUser request", "loginUser(user:password:)");
    return checkLoginData(getObject<LoginDataDTO>(*m_client, APIUser(APIUser::LoginUser{user, password})));
}

std::optional<AuthorizationRequest> UserClient::login(std::string_view withProvider) const
{
    // buildRequest is not used here, so the base URL is tested directly; both failures come back
    // as an empty result instead of an Error.
    if (!APIUser::identityBaseURL()) {
        return std::nullopt;
    }
    // The state and the code verifier are made for this attempt. Only the challenge derived from
    // the verifier goes into the request; the verifier itself goes back to the caller, who passes
    // it to loginWithCode.
    auto state = AuthorizationRequest::makeState();
    auto verifier = AuthorizationRequest::makeCodeVerifier();
    const APIUser resource(APIUser::LoginSocial{std::string(withProvider), m_redirectURI, state,
                                                AuthorizationRequest::codeChallenge(verifier)});
    auto request = resource.request();
    if (!request) {
        return std::nullopt;
    }
    return AuthorizationRequest{std::move(request->url), std::move(state), std::move(verifier), m_redirectURI};
}

// request must be the one whose URL led to this code: the identity server matches the code
// verifier with the earlier challenge, and the redirect URI with the one sent before.
AnyPublisher<LoginDataDTO, Error> UserClient::loginWithCode(const std::string& code,
                                                            const AuthorizationRequest& request) const
{
    return checkLoginData(getObject<LoginDataDTO>(
        *m_client, APIUser(APIUser::LoginWithCode{code, request.redirectURI, request.codeVerifier})));
}

AnyPublisher<Reactive::Void, Error> UserClient::logout(const std::string& username, const std::string& accessToken,
                                                       const std::string& refreshToken) const
{
    logInfo("Call to Logout request", "logout(username:accessToken:refreshToken:)");
    return getEmpty(*m_client, APIUser(APIUser::Logout{username, accessToken, refreshToken}));
}

AnyPublisher<Reactive::Void, Error> UserClient::rememberPassword(const std::string& username) const
{
    logInfo("Call to rememberPassword request", "rememberPassword(username:)");
    // Checked before anything is sent, so an absent or partly filled service account gives a
    // configuration error rather than a rejected login.
    if (!m_serviceAccount || !m_serviceAccount->isComplete()) {
        return failNow<Reactive::Void>(ConfigurationError{ConfigurationError::Setting::serviceAccount});
    }
    // The shared pointer is copied so that the continuation keeps the client alive and does not
    // need this object.
    auto client = m_client;
    // The second request uses the service account's access token, since a user who forgot the
    // password has none to offer. If the login fails, no reset request is sent.
    return loginUser(m_serviceAccount->username, m_serviceAccount->password)
        .flatMap([client, username](const LoginDataDTO& service) {
            return getEmpty(*client, APIUser(APIUser::SendForgotPassword{username, service.accessToken}));
        });
}

AnyPublisher<LoginDataDTO, Error> UserClient::refreshToken(const std::string& /*username*/,
                                                           const std::string& accessToken,
                                                           const std::string& refreshToken) const
{
    logInfo("Call to refreshToken request", "refreshToken(username:accessToken:refreshToken:)");
    // A renewed token set is checked just like a first login, so a refresh can fail here although
    // the server granted it.
    return checkLoginData(
        getObject<LoginDataDTO>(*m_client, APIUser(APIUser::RefreshToken{accessToken, refreshToken})));
}

AnyPublisher<UserDTO, Error> UserClient::getUserProfile(const std::string& username, const std::string& accessToken,
                                                        const std::optional<std::string>& /*refreshToken*/) const
{
    return getObject<UserDTO>(*m_client, APIUser(APIUser::GetUserProfile{username, accessToken}));
}

AnyPublisher<UserDTO, Error> UserClient::updateUser(const std::string& username, const std::string& accessToken,
                                                    const std::optional<std::string>& /*refreshToken*/,
                                                    const nlohmann::json& dictionary) const
{
    logInfo("Call to updateUser request", "updateUser(username:accessToken:refreshToken:dictionary:)");
    return getObject<UserDTO>(*m_client, APIUser(APIUser::UpdateUser{username, accessToken, dictionary}));
}

AnyPublisher<UserDTO, Error> UserClient::updateAndGetUser(const std::string& username, const std::string& accessToken,
                                                          const std::string& /*refreshToken*/,
                                                          const nlohmann::json& dictionary) const
{
    logInfo("Call to updateUser request", "updateUser(username:accessToken:refreshToken:dictionary:)");
    auto client = m_client;
    // The user in the first reply is ignored and fetched anew, but that reply must still decode or
    // the fetch is not sent. An error from the fetch arrives after the update has gone through, so
    // failure does not mean that nothing changed.
    return getObject<UserDTO>(*m_client, APIUser(APIUser::UpdateUser{username, accessToken, dictionary}))
        .flatMap([client, username, accessToken](const UserDTO&) {
            return getObject<UserDTO>(*client, APIUser(APIUser::GetUserProfile{username, accessToken}));
        });
}

AnyPublisher<UserDTO, Error> UserClient::createUserWithusername(const std::string& username,
                                                                const std::string& password,
                                                                const std::optional<std::string>& name,
                                                                const std::optional<std::string>& surname) const
{
    if (!m_serviceAccount || !m_serviceAccount->isComplete()) {
        return failNow<UserDTO>(ConfigurationError{ConfigurationError::Setting::serviceAccount});
    }
    auto client = m_client;
    // The service account's tokens stay inside this chain. Only the new user's profile is
    // published, so that user still has to log in to get tokens.
    return loginUser(m_serviceAccount->username, m_serviceAccount->password)
        .flatMap([client, username, password, name, surname](const LoginDataDTO& service) {
            return getObject<UserDTO>(
                *client, APIUser(APIUser::CreateUser{username, password, name, surname, service.accessToken}));
        });
}

} // namespace VexloApiUser
