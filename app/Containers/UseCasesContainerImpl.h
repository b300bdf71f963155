#pragma once

#include "Containers/UseCasesContainer.h"

namespace VexloContainers {

class AppContainer;
class AppContext;

/// The session's use-case factory over the rider's container and the application context,
/// which must both outlive it. Every call builds anew from the session as it is at that moment.
/// Thread contract: the main thread.
class UseCasesContainerImpl final : public UseCasesContainer {
public:
    UseCasesContainerImpl(AppContainer& appContainer, AppContext& appContext);

    [[nodiscard]] std::shared_ptr<VexloDomain::ActivityUseCasesContainerType> getActivityUseCasesContainer() override;
    [[nodiscard]] std::shared_ptr<UserUseCasesContainer> getUserUseCasesContainer() override;
    [[nodiscard]] std::shared_ptr<VexloUseCases::GetInstructorUseCase> getInstructorUseCase() override;
    [[nodiscard]] std::shared_ptr<MediaItemUseCasesContainer> getMediaItemUseCasesContainer() override;
    [[nodiscard]] std::shared_ptr<StartUpStep> getInstructorsUseCase() override;
    [[nodiscard]] std::shared_ptr<StartUpStep> getRemoveActivitiesUpdatedUseCase() override;

private:
    AppContainer* m_appContainer;
    AppContext* m_appContext;
};

} // namespace VexloContainers
