#pragma once

#include <memory>

#include "Domain/LogoutUseCase.h"

namespace VexloAuth {
class DoLogoutUserCase;
} // namespace VexloAuth
namespace VexloContainer {
class ManagerContainer;
} // namespace VexloContainer
namespace VexloKeychain {
class KeychainController;
} // namespace VexloKeychain

namespace VexloUseCases {

class SessionContext;

/// Signs the rider out: the identity server's logout first, while the tokens are still stored;
/// then the local sign-out (connection banner back, empty tokens, user id forgotten, stored
/// riders marked signed out, the rider's uploaded activities and the picture cache removed,
/// analytics identity and session reset). A failing step is logged and the local steps after it
/// still run, a refused server logout when its answer comes; the caller is never told.
/// Thread contract: the main thread.
class LogoutUseCaseImpl final : public VexloDomain::LogoutUseCase {
public:
    /// `managerContainer` and `appContext` must outlive the use case.
    LogoutUseCaseImpl(std::shared_ptr<VexloAuth::DoLogoutUserCase> doLogoutUserCase,
                      VexloContainer::ManagerContainer& managerContainer, SessionContext& appContext,
                      std::shared_ptr<VexloKeychain::KeychainController> keychainController);

    void execute() override;

private:
    std::shared_ptr<VexloAuth::DoLogoutUserCase> m_doLogoutUserCase;
    VexloContainer::ManagerContainer* m_managerContainer;
    std::shared_ptr<VexloKeychain::KeychainController> m_keychainController;
    SessionContext* m_appContext;
};

} // namespace VexloUseCases
