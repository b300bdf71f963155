#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Foundation/Url.h"
#include "Reactive/AnyCancellable.h"
#include "VexloApiUser/WebAuthenticationSession.h"
#include "VexloAuth/BioMetricIDAuthProtocol.h"
#include "VexloAuth/DoLoginUseCase.h"
#include "VexloAuth/DoLogoutUserCase.h"
#include "VexloAuth/GetRefreshTokenUseCase.h"
#include "VexloAuth/LoginService.h"
#include "VexloAuth/PasswordUseCases.h"
#include "VexloAuth/RegisterService.h"
#include "VexloAuth/SaveTokensOnStorage.h"
#include "VexloAuth/UserRemoteApi.h"
#include "VexloAuth/VexloAuthExport.h"

namespace VexloApiUser {
class UserClient;
}
namespace VexloKeychain {
class KeychainController;
class SecureManager;
} // namespace VexloKeychain

namespace VexloAuth {

/// Builds the authentication services and use cases over what the program gives it: the
/// identity client, the secure manager, the keychain server name (the identity server's host),
/// the intro video's address, the web authentication sessions and the machine's local
/// authenticators (the keychain's `BioMetricIDAuth` unless it hands others). Every call builds a new
/// object graph that the caller owns; the container keeps one thing of its own: the authenticator
/// the sign-outs ask whether this machine offers the biometric re-login, made and asked with the
/// container, so that it has answered by the first sign-out.
/// Thread contract: main thread. `client` and `secureManager` must outlive it and what it built.
class VEXLOAUTH_EXPORT AuthContainer {
public:
    AuthContainer(const VexloApiUser::UserClient& client, VexloKeychain::SecureManager& secureManager,
                  Foundation::Url videoURL, std::string keychainServer,
                  VexloApiUser::WebAuthenticationSessionFactory webAuthenticationSessions = {},
                  BioMetricIDAuthFactory bioMetricIDAuths = {});

    std::shared_ptr<SaveTokensOnStorage> resolveSaveTokensOnStorage() const;
    std::shared_ptr<VexloKeychain::KeychainController> resolveKeychainController() const;
    std::shared_ptr<UserRemoteApi> resolveUserRemoteApi() const;
    std::shared_ptr<LoginService> resolveLoginService() const;
    std::shared_ptr<DoLoginUseCase>
    resolveDoLoginUseCase(const std::string& username, const std::string& password,
                          std::optional<Reactive::AnyCancellable> subscriber = {}) const;
    /// The session's one renewal, for the refresh use cases made from now on (the program sets it
    /// once its token refresher exists).
    void setTokenRenewal(TokenRenewal renewal) { m_tokenRenewal = std::move(renewal); }
    /// None when the access or the refresh token is missing; the tokens are read now.
    std::shared_ptr<GetRefreshTokenUseCase>
    resolveGetRefreshTokenUseCase(const std::string& username,
                                  std::optional<Reactive::AnyCancellable> subscriber = {}) const;
    /// `subscriber` is not kept: the new use case starts with none.
    std::unique_ptr<DoLogoutUserCase>
    resolveDoLogoutUserCase(const std::optional<Reactive::AnyCancellable>& subscriber = std::nullopt) const;
    std::unique_ptr<GetExistPasswordUserCase> resolveGetExistPasswordUserCase(const std::string& email) const;
    std::unique_ptr<GetPasswordUseCase> resolveGetPasswordUseCase(const std::string& email) const;
    std::shared_ptr<RegisterService> resolveRegisterService() const;
    /// A new local authenticator of this machine, for the biometric re-login and the sign-out.
    std::shared_ptr<BioMetricIDAuthProtocol> resolveBioMetricIDAuth() const;
    std::unique_ptr<RegisterViewModel> resolveRegisterViewModel() const;

    const VexloApiUser::UserClient& client() const { return *m_client; }
    VexloKeychain::SecureManager& secureManager() const { return *m_secureManager; }
    const std::string& keychainServer() const { return m_keychainServer; }
    const Foundation::Url& videoURL() const { return m_videoURL; }

private:
    const VexloApiUser::UserClient* m_client;
    VexloKeychain::SecureManager* m_secureManager;
    std::string m_keychainServer;
    Foundation::Url m_videoURL;
    VexloApiUser::WebAuthenticationSessionFactory m_webAuthenticationSessions;
    BioMetricIDAuthFactory m_bioMetricIDAuths;
    std::shared_ptr<const BioMetricIDAuthProtocol> m_signOutReLogin;
    TokenRenewal m_tokenRenewal;
};

} // namespace VexloAuth
