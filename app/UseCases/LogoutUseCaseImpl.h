#pragma once

#include <memory>
#include <optional>

#include "Domain/LogoutUseCase.h"
#include "Foundation/Uuid.h"

namespace Dispatch {
class Scheduler;
} // namespace Dispatch
namespace VexloAuth {
class DoLogoutUserCase;
} // namespace VexloAuth
namespace VexloContainer {
class ManagerContainer;
} // namespace VexloContainer

namespace VexloUseCases {

class SessionContext;

/// Signs the rider out, every caller the same way, in this order: the identity server's logout,
/// sent while the tokens are still stored (its answer awaited, within the authentication
/// library's limit); then the rider's password, tokens and key removed from the keyring; then
/// the local sign-out (connection banner back, user id forgotten, stored riders marked signed
/// out, the rider's uploaded activities and the picture cache removed, analytics identity and
/// session reset); the sign-out notification comes last, once the outcome is published. A
/// refused server logout is logged; a removal the keyring refuses is logged and told to the
/// rider (`keychain_removal_refused_message`), and the sign-out still ends. A failing local step
/// is logged and the local steps after it are skipped (none works on a store the earlier ones did
/// not change as meant); the sign-out still ends. It runs to its end when the use case is
/// released meanwhile; a second call while it runs gets the same outcome.
/// Thread contract: the main thread. Make it with make_shared.
class LogoutUseCaseImpl final : public VexloDomain::LogoutUseCase,
                                public std::enable_shared_from_this<LogoutUseCaseImpl> {
public:
    /// `managerContainer`, `appContext` and `main` must outlive the use case. Without the
    /// authentication library's logout, the local sign-out runs in `main`'s next turn.
    LogoutUseCaseImpl(std::shared_ptr<VexloAuth::DoLogoutUserCase> doLogoutUserCase,
                      VexloContainer::ManagerContainer& managerContainer, SessionContext& appContext,
                      Dispatch::Scheduler& main);

    void execute() override;
    [[nodiscard]] Reactive::AnyPublisher<VexloDomain::LogoutOutcome, Reactive::Never> signOut() override;

private:
    /// The steps after the identity server and the keyring.
    void signOutLocally(const std::optional<Foundation::Uuid>& userId) const;

    std::shared_ptr<VexloAuth::DoLogoutUserCase> m_doLogoutUserCase;
    /// The sign-out under way, until it has ended.
    std::optional<Reactive::AnyPublisher<VexloDomain::LogoutOutcome, Reactive::Never>> m_running;
    VexloContainer::ManagerContainer* m_managerContainer;
    SessionContext* m_appContext;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloUseCases
