#pragma once

#include <memory>

#include "Domain/GetProfileService.h"
#include "Domain/LogoutUseCase.h"
#include "UseCases/GetProfileUseCase.h"
#include "UseCases/RefreshTokenUseCase.h"
#include "UseCases/SessionContext.h"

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
    /// `appContext` lives for the whole process and must outlive the container.
    explicit UserUseCasesContainerImpl(SessionContext& appContext);

    [[nodiscard]] std::shared_ptr<VexloDomain::GetProfileService> getGetProfileService() override;
    [[nodiscard]] std::shared_ptr<VexloDomain::LogoutUseCase> getLogoutUseCase() override;
    [[nodiscard]] std::shared_ptr<GetProfileUseCase> getGetProfileUseCase() override;
    [[nodiscard]] std::shared_ptr<RefreshTokenUseCase> getRefreshTokenUseCase() override;

private:
    SessionContext* m_appContext;
};

} // namespace VexloUseCases
