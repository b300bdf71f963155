#pragma once

#include "Containers/UseCasesContainer.h"

namespace VexloDezedozApi {
class ActivityApiProvider;
}

namespace VexloContainers {

class AppContainer;
class AppContext;
class UseCaseFactories;

/// The session's use-case factory over the rider's container and the application context,
/// which must both outlive it. Every call builds anew from the session as it is at that moment.
/// Thread contract: the main thread.
class UseCasesContainerImpl final : public UseCasesContainer {
public:
    UseCasesContainerImpl(AppContainer& appContainer, AppContext& appContext);

    [[nodiscard]] std::shared_ptr<VexloDomain::ActivityUseCasesContainerType> getActivityUseCasesContainer() override;
    [[nodiscard]] std::shared_ptr<VexloUseCases::ActivityUseCasesContainer> getActivityUseCases() override;
    [[nodiscard]] std::shared_ptr<UserUseCasesContainer> getUserUseCasesContainer() override;
    [[nodiscard]] std::shared_ptr<VexloUseCases::GetInstructorUseCase> getInstructorUseCase() override;
    [[nodiscard]] std::shared_ptr<MediaItemUseCasesContainer> getMediaItemUseCasesContainer() override;
    [[nodiscard]] std::shared_ptr<StartUpStep> getInstructorsUseCase() override;
    [[nodiscard]] std::shared_ptr<StartUpStep> getRemoveActivitiesUpdatedUseCase() override;

private:
    /// What `make` builds over the rider's activity provider; none without the provider (no user
    /// name or tokens) or the use-case layer.
    template <class Made>
    [[nodiscard]] std::shared_ptr<Made> activityUseCases(std::shared_ptr<Made> (UseCaseFactories::*make)(
        AppContainer&, std::shared_ptr<const VexloDezedozApi::ActivityApiProvider>));

    AppContainer* m_appContainer;
    AppContext* m_appContext;
};

} // namespace VexloContainers
