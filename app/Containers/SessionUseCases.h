#pragma once

#include <memory>

#include "Containers/UseCasesContainer.h"
#include "UseCases/UserUseCasesContainer.h"

namespace VexloContainers {

/// The session use cases of the use-case layer as the start-up runs them: the token refresh
/// and the profile download become start-up steps (a profile refused with 401 or 403 is an
/// authentication failure), the logout is handed on.
/// Thread contract: the main thread.
class SessionUseCases final : public UserUseCasesContainer {
public:
    explicit SessionUseCases(std::shared_ptr<VexloUseCases::UserUseCasesContainer> container);

    [[nodiscard]] std::shared_ptr<StartUpStep> getRefreshTokenUseCase() override;
    [[nodiscard]] std::shared_ptr<StartUpStep> getGetProfileUseCase() override;
    [[nodiscard]] std::shared_ptr<VexloDomain::LogoutUseCase> getLogoutUseCase() override;

private:
    std::shared_ptr<VexloUseCases::UserUseCasesContainer> m_container;
};

} // namespace VexloContainers
