#pragma once

#include <memory>

#include "Containers/SessionUseCases.h"
#include "Containers/UseCaseFactories.h"

namespace VexloDomain {
class AuthenticationType;
}
namespace VexloUseCases {
class ActivityUseCasesContainer;
}

namespace VexloContainers {

/// The program's use-case layer: the use cases of app/UseCases over the application context and
/// the rider's container. The program hands one to the application context, which keeps it
/// for its whole life; the use cases it builds may read the session through it until then.
/// Thread contract: the main thread.
class UseCaseLayer final : public UseCaseFactories {
public:
    UseCaseLayer();
    ~UseCaseLayer() override;
    UseCaseLayer(const UseCaseLayer&) = delete;
    UseCaseLayer& operator=(const UseCaseLayer&) = delete;

    [[nodiscard]] std::shared_ptr<VexloDomain::ActivityUseCasesContainerType>
    makeActivityUseCasesContainer(AppContainer& container,
                                  std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> provider) override;
    [[nodiscard]] std::shared_ptr<VexloUseCases::ActivityUseCasesContainer>
    makeActivityUseCases(AppContainer& container,
                         std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> provider) override;
    [[nodiscard]] std::shared_ptr<UserUseCasesContainer> makeUserUseCasesContainer(AppContext& context) override;
    [[nodiscard]] std::shared_ptr<StartUpStep> makeGetInstructorsUseCase(AppContext& context) override;
    /// None when the rider's activity use cases cannot be built (no user name or tokens).
    [[nodiscard]] std::shared_ptr<StartUpStep> makeRemoveActivitiesUpdatedUseCase(AppContainer& container) override;

private:
    /// The session's tokens as the use cases read them, over the context's authentication.
    [[nodiscard]] const VexloDomain::AuthenticationType& authentication(AppContext& context);

    std::unique_ptr<VexloDomain::AuthenticationType> m_authentication;
    /// The sign-out under way, shared by every set of session use cases made meanwhile.
    std::shared_ptr<SessionUseCases::SignOutSlot> m_signOut = std::make_shared<SessionUseCases::SignOutSlot>();
};

} // namespace VexloContainers
