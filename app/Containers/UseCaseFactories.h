#pragma once

#include <memory>

#include "Containers/StartUpStep.h"
#include "Containers/UseCasesContainer.h"
#include "Domain/ActivityUseCases.h"
#include "VexloDezedozApi/ActivityApiProvider.h"

namespace VexloUseCases {
class ActivityUseCasesContainer;
}

namespace VexloContainers {

class AppContainer;
class AppContext;

/// How the containers build the use-case layer's objects: the one seam between the containers
/// and the use cases they hand out. The use-case layer implements it; the program passes it to
/// the application context. Every call builds a new object.
/// Thread contract: the main thread.
class UseCaseFactories {
public:
    virtual ~UseCaseFactories() = default;
    /// The activity use cases of `container`'s rider over `provider` (never null here).
    [[nodiscard]] virtual std::shared_ptr<VexloDomain::ActivityUseCasesContainerType>
    makeActivityUseCasesContainer(AppContainer& container,
                                  std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> provider) = 0;
    /// The same rider's activity use cases as the screens ask for them (the history's, the
    /// activity detail's, the dashboard's last activities); none when the layer has no such
    /// container.
    [[nodiscard]] virtual std::shared_ptr<VexloUseCases::ActivityUseCasesContainer>
    makeActivityUseCases(AppContainer& container,
                         std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> provider) = 0;
    [[nodiscard]] virtual std::shared_ptr<UserUseCasesContainer> makeUserUseCasesContainer(AppContext& context) = 0;
    /// None when the session has no access or refresh token.
    [[nodiscard]] virtual std::shared_ptr<StartUpStep> makeGetInstructorsUseCase(AppContext& context) = 0;
    [[nodiscard]] virtual std::shared_ptr<StartUpStep> makeRemoveActivitiesUpdatedUseCase(AppContainer& container) = 0;

protected:
    UseCaseFactories() = default;
    UseCaseFactories(const UseCaseFactories&) = default;
    UseCaseFactories& operator=(const UseCaseFactories&) = default;
};

} // namespace VexloContainers
