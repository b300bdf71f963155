#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Domain/ProfileError.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloApiUser {
class ClientProfileUserType;
}
namespace VexloContainer {
class ObjectContext;
class User;
} // namespace VexloContainer

namespace VexloDomain {

class LogoutUseCase;

/// Downloads the signed-in rider's profile, stores it as the rider's record (marked signed in)
/// and publishes it. The service's answer arrives on the HTTP client's thread; the store work
/// then runs on the given context's own queue and `user` is assigned on the main queue. Only an
/// authentication failure (401 or 403) signs the rider out; a transport failure leaves the
/// session and the stored profile as they are and is logged.
/// Thread contract: main thread; held by shared_ptr (callbacks hold it weakly).
class GetProfileService : public std::enable_shared_from_this<GetProfileService> {
public:
    GetProfileService(std::shared_ptr<const VexloApiUser::ClientProfileUserType> client,
                      std::shared_ptr<LogoutUseCase> logoutUseCase, Dispatch::Scheduler& main);
    ~GetProfileService();
    GetProfileService(const GetProfileService&) = delete;
    GetProfileService& operator=(const GetProfileService&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    /// The record of the last successful download.
    Reactive::Published<std::shared_ptr<VexloContainer::User>> user{objectWillChange, nullptr};
    /// The last failure of a download, reported for the screens (the session may stay).
    Reactive::Published<std::optional<ProfileError>> error{objectWillChange, std::nullopt};

    /// The download, stored and saved in `context`: the rider's record, or why not.
    Reactive::AnyPublisher<std::shared_ptr<VexloContainer::User>, ProfileError>
    profilePublisher(const std::string& username, const std::string& accessToken,
                     const std::optional<std::string>& refreshToken,
                     const std::shared_ptr<VexloContainer::ObjectContext>& context) const;

    /// Starts a download; its outcome lands in `user` (or `error`) on the main queue.
    void getProfile(const std::string& username, const std::string& accessToken,
                    const std::optional<std::string>& refreshToken,
                    const std::shared_ptr<VexloContainer::ObjectContext>& context);
    /// The logout use case, then cancelSubscribers.
    void logout();
    void cancelSubscribers();

private:
    std::shared_ptr<const VexloApiUser::ClientProfileUserType> m_client;
    std::shared_ptr<LogoutUseCase> m_logoutUseCase;
    Dispatch::Scheduler& m_main;
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloDomain
