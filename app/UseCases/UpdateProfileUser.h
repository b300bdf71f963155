#pragma once

#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "Domain/ProfileError.h"
#include "Reactive/AnyPublisher.h"

namespace VexloApiUser {
class UserClient;
}
namespace Dispatch {
class Scheduler;
} // namespace Dispatch
namespace VexloContainer {
class ObjectContext;
class User;
} // namespace VexloContainer

namespace VexloUseCases {

class SessionContext;

/// Sends the rider's stored record to the identity and user service as a profile update, copies
/// the service's answer into the record and saves it. The program updates the profile through
/// the user service, which makes the same request; this is the use-case layer's form of it.
/// Thread contract: the main thread; results are delivered on `main`, the scheduler given.
class UpdateProfileUser {
public:
    virtual ~UpdateProfileUser() = default;
    /// The record as updated and saved; or the failure. A record that cannot become the update's
    /// body is refused at once (the outer error), before anything is saved or sent.
    [[nodiscard]] virtual std::expected<
        Reactive::AnyPublisher<std::shared_ptr<VexloContainer::User>, VexloDomain::ProfileError>,
        VexloDomain::ProfileError>
    execute() = 0;
};

class UpdateProfileUserImpl final : public UpdateProfileUser {
public:
    /// Over the session's user name and tokens of this moment; none when one is missing.
    static std::shared_ptr<UpdateProfileUserImpl>
    make(SessionContext& appContext, std::shared_ptr<VexloContainer::User> user, Dispatch::Scheduler& main);

    UpdateProfileUserImpl(std::shared_ptr<VexloContainer::User> user, std::string username, std::string accessToken,
                          std::string refreshToken, std::shared_ptr<const VexloApiUser::UserClient> client,
                          std::shared_ptr<VexloContainer::ObjectContext> context, Dispatch::Scheduler& main);

    [[nodiscard]] const std::shared_ptr<VexloContainer::User>& user() const { return m_user; }
    void setUser(std::shared_ptr<VexloContainer::User> user) { m_user = std::move(user); }

    /// Saves the record's context (the background context when the record has none) before it
    /// returns, sends the update, then copies the answer onto the record and saves again.
    [[nodiscard]] std::expected<
        Reactive::AnyPublisher<std::shared_ptr<VexloContainer::User>, VexloDomain::ProfileError>,
        VexloDomain::ProfileError>
    execute() override;

private:
    std::shared_ptr<VexloContainer::User> m_user;
    std::string m_username;
    std::string m_accessToken;
    std::string m_refreshToken;
    std::shared_ptr<const VexloApiUser::UserClient> m_client;
    std::shared_ptr<VexloContainer::ObjectContext> m_context;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloUseCases
