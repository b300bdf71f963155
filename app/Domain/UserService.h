#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "Domain/LogoutUseCase.h"
#include "Domain/ProfileError.h"
#include "Foundation/Uuid.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/Never.h"
#include "Reactive/Void.h"
#include "VexloKeychain/SecureStoreError.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloApiUser {
struct LoginDataDTO;
class UserClient;
} // namespace VexloApiUser
namespace VexloContainer {
class ObjectContext;
class User;
} // namespace VexloContainer
namespace VexloKeychain {
class KeychainController;
}

namespace VexloDomain {

class AuthenticationType;
class GetProfileService;
class TokenRefresher;

/// What the profile screen relies on. Thread contract: main thread.
class UserServiceType {
public:
    virtual ~UserServiceType() = default;
    [[nodiscard]] virtual std::shared_ptr<VexloContainer::User> user() const = 0;
    virtual void setUser(std::shared_ptr<VexloContainer::User> user) = 0;
    virtual void logout() = 0;
    /// Signs out as logout() does, with the sign-out's outcome once it has ended (see
    /// LogoutUseCase::signOut). By default: logout(), then an outcome with nothing refused.
    [[nodiscard]] virtual Reactive::AnyPublisher<LogoutOutcome, Reactive::Never> signOut()
    {
        logout();
        return Reactive::Just(LogoutOutcome{}).eraseToAnyPublisher();
    }
    /// Downloads the rider's record again into the store; asked for while an update is on its
    /// way, it starts once that update went through (after a failure the store keeps the edits).
    virtual void getProfile() = 0;
    /// Sends the rider's edited record and stores the answer; `completion` (on the main queue)
    /// gets the outcome. The edits are saved locally first, so they stay when the upload fails. A
    /// download started before is dropped: the record it holds is older than the edits.
    virtual void update(const std::shared_ptr<VexloContainer::ObjectContext>& context,
                        std::function<void(const std::expected<void, ProfileError>&)> completion = {}) = 0;
    /// None after signing out for missing credentials; else one empty value, then finished, once
    /// the access token can be sent (renewed first when it expires soon), or the failure (a
    /// refused refresh, which ends the session; one lost on the way, which keeps it; no answer in
    /// time: `ProfileError::Kind::timedOut`).
    [[nodiscard]] virtual std::optional<Reactive::AnyPublisher<Reactive::Void, ProfileError>>
    refreshTokenIfNeeded() = 0;

protected:
    UserServiceType() = default;
    UserServiceType(const UserServiceType&) = default;
    UserServiceType& operator=(const UserServiceType&) = default;
};

/// The signed-in rider's profile service: holds the rider's record, downloads it again, sends
/// the rider's edits, makes the access token usable through the session's refresher and signs out. The user API's
/// answers arrive on the HTTP client's thread; store work runs on the context's queue and results come back on the main
/// queue, where timeouts are measured. Thread contract: main thread; held by shared_ptr (refresh callbacks hold it
/// weakly).
class UserService final : public UserServiceType, public std::enable_shared_from_this<UserService> {
public:
    struct Dependencies {
        std::shared_ptr<VexloContainer::User> user;
        /// The store's main context, where profile downloads are stored.
        std::shared_ptr<VexloContainer::ObjectContext> mainContext;
        std::shared_ptr<const AuthenticationType> authentication;
        std::shared_ptr<VexloKeychain::KeychainController> keychainController;
        std::shared_ptr<LogoutUseCase> logoutUseCase;
        std::shared_ptr<GetProfileService> getProfileService;
        std::shared_ptr<const VexloApiUser::UserClient> client;
    };

    /// `tokenRefresher`: the session's one token renewal, shared with every client of the rider
    /// (none: `refreshTokenIfNeeded` signs out, as without credentials).
    UserService(Dependencies dependencies, Dispatch::Scheduler& main,
                std::shared_ptr<TokenRefresher> tokenRefresher = nullptr);
    ~UserService() override;

    [[nodiscard]] std::shared_ptr<VexloContainer::User> user() const override { return m_user; }
    void setUser(std::shared_ptr<VexloContainer::User> user) override { m_user = std::move(user); }
    void logout() override;
    [[nodiscard]] Reactive::AnyPublisher<LogoutOutcome, Reactive::Never> signOut() override;
    void getProfile() override;
    void update(const std::shared_ptr<VexloContainer::ObjectContext>& context,
                std::function<void(const std::expected<void, ProfileError>&)> completion = {}) override;
    [[nodiscard]] std::optional<Reactive::AnyPublisher<Reactive::Void, ProfileError>> refreshTokenIfNeeded() override;

    /// The rider's record as the user API's update body.
    static std::expected<nlohmann::json, MappingError> userDictionary(const VexloContainer::User& from);
    static void saveAccessToken(VexloKeychain::KeychainController& keychainController, std::string_view token);
    static void saveRefreshToken(VexloKeychain::KeychainController& keychainController, std::string_view token);
    /// Both tokens saved without waiting on the keychain: one empty value, on the keychain's
    /// writer, once they are stored, or the keychain's refusal (which keeps the token it had).
    static Reactive::AnyPublisher<Reactive::Void, VexloKeychain::SecureStoreError>
    saveTokens(std::shared_ptr<VexloKeychain::KeychainController> keychainController,
               const VexloApiUser::LoginDataDTO& tokens);
    /// Stores (or with none removes) the signed-in rider's identifier in the standard defaults.
    static void setUserUUIDLogged(const std::optional<Foundation::Uuid>& uuid);

private:
    /// An update's end: the reload asked for meanwhile starts, when the update went through.
    void updateEnded(bool succeeded);

    Dependencies m_dependencies;
    std::shared_ptr<VexloContainer::User> m_user;
    Dispatch::Scheduler& m_main;
    std::shared_ptr<TokenRefresher> m_tokenRefresher;
    Reactive::CancellableSet m_subscribers;
    /// Updates sent and not yet answered.
    int m_updating = 0;
    /// A reload was asked for while an update was on its way.
    bool m_reloadAfterUpdate = false;
};

} // namespace VexloDomain
