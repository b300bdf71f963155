#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Void.h"
#include "VexloApiUser/Error.h"
#include "VexloAuth/BioMetricIDAuthProtocol.h"
#include "VexloAuth/UserIdPublished.h"
#include "VexloAuth/UsernameLogged.h"
#include "VexloAuth/VexloAuthExport.h"
#include "VexloKeychain/SecureStoreError.h"

namespace VexloApiUser {
class ClientLoginUserType;
}
namespace VexloKeychain {
class KeychainController;
}

namespace VexloAuth {

/// The two steps of signing out: the identity server's logout, sent while the tokens are still
/// stored, then the local reset. The rider's password stays for the biometric re-login where this
/// machine offers it (`reLogin`, the machine's authenticator, reports a reader as it last
/// answered), with the user name; elsewhere it goes with the tokens.
/// Thread contract: main thread; `client` must outlive it.
class VEXLOAUTH_EXPORT LogoutService {
public:
    /// Whether the password stayed for the re-login, and the keychain's refusal, if any.
    using Removed = std::function<void(std::optional<VexloKeychain::SecureStoreError>, bool keptForReLogin)>;

    LogoutService(const VexloApiUser::ClientLoginUserType& client,
                  std::shared_ptr<VexloKeychain::KeychainController> keychainController,
                  std::shared_ptr<const BioMetricIDAuthProtocol> reLogin = nullptr);

    /// The identity server's logout for the stored user name and tokens, delivered on the main
    /// queue; none when one of the three is missing (nothing to end on the server).
    std::optional<Reactive::AnyPublisher<Reactive::Void, VexloApiUser::Error>> serverLogout();
    /// Forgets the user identifier now, then removes both tokens and, unless they stay for the
    /// re-login, the rider's password and the encryption key, off this thread, on the keychain's
    /// writer; `removed` runs on the main queue with the keychain's refusal, if any (what it
    /// refused stays stored), and whether the password stayed. The user name stays. Idempotent.
    void resetLocalSession(Removed removed);
    /// Posts `notificationLogoutSuccess`.
    void announce();

private:
    UsernameLogged m_username;
    UserIdPublished m_userId;
    const VexloApiUser::ClientLoginUserType* m_client;
    std::shared_ptr<VexloKeychain::KeychainController> m_keychainController;
    std::shared_ptr<const BioMetricIDAuthProtocol> m_reLogin;
};

} // namespace VexloAuth
