#pragma once

#include <memory>

#include "Domain/GetProfileService.h"
#include "Domain/LogoutUseCase.h"
#include "UseCases/GetProfileUseCase.h"
#include "UseCases/RefreshTokenUseCase.h"
#include "UseCases/SessionContext.h"

namespace Dispatch {
class Scheduler;
} // namespace Dispatch

namespace VexloUseCases {

/// Makes the session's use cases and the profile service; every call builds a new object.
/// Thread contract: the main thread.
class UserUseCasesContainer {
public:
    virtual ~UserUseCasesContainer() = default;
    [[nodiscard]] virtual std::shared_ptr<VexloDomain::GetProfileService> getGetProfileService() = 0;
    [[nodiscard]] virtual std::shared_ptr<VexloDomain::LogoutUseCase> getLogoutUseCase() = 0;
    /// Null when the session lacks its user name or a token.
    [[nodiscard]] virtual std::shared_ptr<GetProfileUseCase> getGetProfileUseCase() = 0;
    /// Null when the session lacks its user name or a token.
    [[nodiscard]] virtual std::shared_ptr<RefreshTokenUseCase> getRefreshTokenUseCase() = 0;
};

class UserUseCasesContainerImpl final : public UserUseCasesContainer {
public:
    /// `appContext` lives for the whole process and must outlive the container; `main`, the
    /// scheduler the use cases hand their results to, outlives them too.
    UserUseCasesContainerImpl(SessionContext& appContext, Dispatch::Scheduler& main);

    [[nodiscard]] std::shared_ptr<VexloDomain::GetProfileService> getGetProfileService() override;
    [[nodiscard]] std::shared_ptr<VexloDomain::LogoutUseCase> getLogoutUseCase() override;
    [[nodiscard]] std::shared_ptr<GetProfileUseCase> getGetProfileUseCase() override;
    [[nodiscard]] std::shared_ptr<RefreshTokenUseCase> getRefreshTokenUseCase() override;

private:
    SessionContext* m_appContext;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloUseCases
