/*
 * Wires up the sign-in, sign-out, refresh, password and registration objects from one API client,
 * one secure manager and one keychain server name. Each resolve call builds new objects, so
 * services resolved separately share no service state, but their keychain controllers work on the
 * same secure manager and server. One biometric object is the exception: it is created with the
 * container and passed to every sign-out. Larger objects are composed by calling the smaller
 * resolve methods, so a change to one of those reaches everything built on it.
 */
#include "VexloAuth/AuthContainer.h"

#include <utility>

#include "VexloApiUser/UserClient.h"
#include "VexloAuth/KeychainBioMetricIDAuth.h"
#include "VexloKeychain/KeychainController.h"
#include "VexloKeychain/SecureManager.h"

namespace VexloAuth {

// The client and the secure manager are kept as plain pointers and must outlive the container.
// resolveBioMetricIDAuth() runs inside the initializer list and reads m_bioMetricIDAuths; since
// members are initialized in declaration order, that factory has to be declared before
// m_signOutReLogin.
AuthContainer::AuthContainer(const VexloApiUser::UserClient& client, VexloKeychain::SecureManager& secureManager,
                             Foundation::Url videoURL, std::string keychainServer,
                             VexloApiUser::WebAuthenticationSessionFactory webAuthenticationSessions,
                             BioMetricIDAuthFactory bioMetricIDAuths)
    : m_client(&client), m_secureManager(&secureManager), m_keychainServer(std::move(keychainServer)),
      m_videoURL(std::move(videoURL)), m_webAuthenticationSessions(std::move(webAuthenticationSessions)),
      m_bioMetricIDAuths(std::move(bioMetricIDAuths)), m_signOutReLogin(resolveBioMetricIDAuth())
{
    // The first question asks the machine; the answer is read at the sign-out, never waited for.
    (void)m_signOutReLogin->biometricType();
}

std::shared_ptr<SaveTokensOnStorage> AuthContainer::resolveSaveTokensOnStorage() const
{
    return std::make_shared<SaveTokensOnStorageImpl>(resolveKeychainController());
}

std::shared_ptr<VexloKeychain::KeychainController> AuthContainer::resolveKeychainController() const
{
    return std::make_shared<VexloKeychain::KeychainController>(*m_secureManager, m_keychainServer);
}

std::shared_ptr<UserRemoteApi> AuthContainer::resolveUserRemoteApi() const
{
    return std::make_shared<UserRemoteApiImpl>(*m_client);
}

// Every call yields a separate service, so a value set on one LoginService during a sign-in is not
// seen on another one resolved later.
std::shared_ptr<LoginService> AuthContainer::resolveLoginService() const
{
    auto userRemoteApi = resolveUserRemoteApi();
    return std::make_shared<LoginService>(std::move(userRemoteApi), resolveSaveTokensOnStorage());
}

std::shared_ptr<DoLoginUseCase>
AuthContainer::resolveDoLoginUseCase(const std::string& username, const std::string& password,
                                     std::optional<Reactive::AnyCancellable> subscriber) const
{
    return std::make_shared<DoLoginUseCaseImpl>(resolveLoginService(), username, password, std::move(subscriber));
}

// Returns null when either token is absent from the keychain, so callers must test the result
// before using it. The tokens are read now and copied into the use case; one kept across a later
// token change would still send the old pair.
std::shared_ptr<GetRefreshTokenUseCase>
AuthContainer::resolveGetRefreshTokenUseCase(const std::string& username,
                                             std::optional<Reactive::AnyCancellable> subscriber) const
{
    const auto accessToken = resolveKeychainController()->getAccesstoken();
    if (!accessToken) {
        return nullptr;
    }
    const auto refreshToken = resolveKeychainController()->getRefreshToken();
    if (!refreshToken) {
        return nullptr;
    }
    auto userRemoteApi = resolveUserRemoteApi();
    // m_tokenRenewal goes along as it is at this moment. When it is set, the use case calls it in
    // place of the API's refresh request.
    return std::make_shared<GetRefreshTokenUseCaseImpl>(std::move(userRemoteApi), username, *accessToken, *refreshToken,
                                                        resolveSaveTokensOnStorage(), std::move(subscriber),
                                                        m_tokenRenewal);
}

// The subscriber argument is ignored, because the sign-out use case creates and owns its
// subscription itself.
std::unique_ptr<DoLogoutUserCase>
AuthContainer::resolveDoLogoutUserCase(const std::optional<Reactive::AnyCancellable>& /*subscriber*/) const
{
    auto service = std::make_shared<LogoutService>(*m_client, resolveKeychainController(), m_signOutReLogin);
    return std::make_unique<DoLogoutUserCaseImpl>(std::move(service));
}

std::unique_ptr<GetExistPasswordUserCase> AuthContainer::resolveGetExistPasswordUserCase(const std::string& email) const
{
    return std::make_unique<GetExistPasswordUserCaseImpl>(*m_secureManager, m_keychainServer, email);
}

std::unique_ptr<GetPasswordUseCase> AuthContainer::resolveGetPasswordUseCase(const std::string& email) const
{
    return std::make_unique<GetPasswordUseCaseImpl>(*m_secureManager, m_keychainServer, email);
}

// Registration gets its own UserRemoteApi, and the login service inside it resolves another; both
// are built on the same client.
std::shared_ptr<RegisterService> AuthContainer::resolveRegisterService() const
{
    auto registrationApi = resolveUserRemoteApi();
    auto loginService = resolveLoginService();
    return std::make_shared<RegisterService>(std::move(registrationApi), std::move(loginService),
                                             m_webAuthenticationSessions);
}

// An injected factory takes precedence, and its result is returned unchecked. Without a factory
// each call creates a new keychain-backed object.
std::shared_ptr<BioMetricIDAuthProtocol> AuthContainer::resolveBioMetricIDAuth() const
{
    if (m_bioMetricIDAuths) {
        return m_bioMetricIDAuths();
    }
    return std::make_shared<KeychainBioMetricIDAuth>();
}

std::unique_ptr<RegisterViewModel> AuthContainer::resolveRegisterViewModel() const
{
    return std::make_unique<RegisterViewModel>(*m_client, resolveRegisterService());
}

} // namespace VexloAuth
