#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Foundation/Uuid.h"

namespace VexloApiUser {
class UserClient;
} // namespace VexloApiUser
namespace VexloAuth {
class DoLogoutUserCase;
} // namespace VexloAuth
namespace VexloContainer {
class ManagerContainer;
class ObjectContext;
} // namespace VexloContainer
namespace VexloDomain {
class TokenRefresher;
} // namespace VexloDomain
namespace VexloKeychain {
class KeychainController;
} // namespace VexloKeychain

namespace VexloUseCases {

/// What the session use cases need of the application context, which lives above this layer
/// and implements it: the signed-in session, the token store, the local store, the user API and
/// the session reset. It outlives every use case built over it.
/// Thread contract: the main thread.
class SessionContext {
public:
    virtual ~SessionContext() = default;

    [[nodiscard]] virtual std::optional<std::string> getAccesstoken() const = 0;
    [[nodiscard]] virtual std::optional<std::string> getRefreshToken() const = 0;
    [[nodiscard]] virtual std::optional<std::string> username() const = 0;
    [[nodiscard]] virtual std::optional<Foundation::Uuid> userId() const = 0;

    /// The authentication library's own logout (identity server, then its local reset).
    [[nodiscard]] virtual std::shared_ptr<VexloAuth::DoLogoutUserCase> makeDoLogoutUserCase() = 0;
    /// A new controller of the token store.
    [[nodiscard]] virtual std::shared_ptr<VexloKeychain::KeychainController> keychainController() = 0;
    [[nodiscard]] virtual VexloContainer::ManagerContainer& managerContainer() = 0;
    /// The process's one background context.
    [[nodiscard]] virtual std::shared_ptr<VexloContainer::ObjectContext> backgroundContext() = 0;
    /// The identity and user API.
    [[nodiscard]] virtual std::shared_ptr<const VexloApiUser::UserClient> userClient() = 0;
    /// The session's one token renewal, which every client of the rider shares.
    [[nodiscard]] virtual const std::shared_ptr<VexloDomain::TokenRefresher>& tokenRefresher() const = 0;
    /// Stops the uploads under way, cancels the application-wide work, removes the stored tokens,
    /// tears down the rider's containers and forgets the signed-in user id and, unless it is kept
    /// for the re-login, the user name.
    virtual void resetSession() = 0;
    /// Whether the resets from now on keep the user name: the sign-out left the rider's password
    /// for the biometric re-login this machine offers. Until the program ends or the next
    /// sign-out says otherwise.
    virtual void keepUsernameForReLogin(bool kept) = 0;
    /// Tells the rider something whatever screen follows (a string-table key), until dismissed.
    virtual void showNotice(std::string key) = 0;

protected:
    SessionContext() = default;
    SessionContext(const SessionContext&) = default;
    SessionContext& operator=(const SessionContext&) = default;
};

} // namespace VexloUseCases
