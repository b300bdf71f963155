#pragma once

#include <chrono>
#include <memory>
#include <string>

#include "Domain/BasicAlertError.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Void.h"
#include "UseCases/Clock.h"

namespace Dispatch {
class Scheduler;
} // namespace Dispatch
namespace VexloApiUser {
class ClientLoginUserType;
} // namespace VexloApiUser
namespace VexloKeychain {
class KeychainController;
} // namespace VexloKeychain

namespace VexloUseCases {

class SessionContext;

/// Renews the access token when it has expired. Thread contract: the main thread.
class RefreshTokenUseCase {
public:
    virtual ~RefreshTokenUseCase() = default;
    /// One empty value, then finished: at once when the token is still valid (or unreadable),
    /// else once the new tokens are stored. A refused or failed refresh, or new tokens the
    /// keychain refused, fail with `noReachability` or `genericError`; no reply within
    /// `refreshTimeout` fails with
    /// `genericError`, so a caller never waits forever.
    [[nodiscard]] virtual Reactive::AnyPublisher<Reactive::Void, VexloDomain::BasicAlertError> execute() = 0;
};

class RefreshTokenUseCaseImpl final : public RefreshTokenUseCase,
                                      public std::enable_shared_from_this<RefreshTokenUseCaseImpl> {
public:
    /// How long the identity server may take to answer, counted on the main queue.
    static constexpr std::chrono::seconds refreshTimeout{20};

    /// Over the session's tokens and user name of this moment; none when one is missing.
    static std::shared_ptr<RefreshTokenUseCaseImpl> make(SessionContext& appContext);

    /// `client` must outlive the use case; `now` decides whether the token has expired.
    RefreshTokenUseCaseImpl(std::string accessToken, std::string refreshToken, std::string username,
                            std::shared_ptr<VexloKeychain::KeychainController> keychainController,
                            std::shared_ptr<const VexloApiUser::ClientLoginUserType> client, Clock now = nullptr);

    [[nodiscard]] Reactive::AnyPublisher<Reactive::Void, VexloDomain::BasicAlertError> execute() override;

private:
    std::string m_accessToken;
    std::string m_refreshToken;
    std::string m_username;
    std::shared_ptr<VexloKeychain::KeychainController> m_keychainController;
    std::shared_ptr<const VexloApiUser::ClientLoginUserType> m_client;
    Clock m_now;
};

} // namespace VexloUseCases
