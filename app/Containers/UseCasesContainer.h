#pragma once

#include <memory>

#include "Containers/StartUpStep.h"
#include "Domain/ActivityUseCases.h"
#include "Domain/LogoutUseCase.h"

namespace VexloUseCases {
class ActivityUseCasesContainer;
class GetInstructorUseCase;
} // namespace VexloUseCases

namespace VexloContainers {

/// The session's use cases as the start-up and the sign-out reach them. Each factory builds
/// anew and yields none when the session lacks what the use case needs (user name, tokens).
/// Thread contract: the main thread.
class UserUseCasesContainer {
public:
    virtual ~UserUseCasesContainer() = default;
    [[nodiscard]] virtual std::shared_ptr<StartUpStep> getRefreshTokenUseCase() = 0;
    [[nodiscard]] virtual std::shared_ptr<StartUpStep> getGetProfileUseCase() = 0;
    [[nodiscard]] virtual std::shared_ptr<VexloDomain::LogoutUseCase> getLogoutUseCase() = 0;

protected:
    UserUseCasesContainer() = default;
    UserUseCasesContainer(const UserUseCasesContainer&) = default;
    UserUseCasesContainer& operator=(const UserUseCasesContainer&) = default;
};

/// The factory of the session's use cases and use-case containers. Every call builds a new
/// object; a container must not outlive the application container that built it.
/// Thread contract: the main thread.
class MediaItemUseCasesContainer;

class UseCasesContainer {
public:
    virtual ~UseCasesContainer() = default;
    /// A stored instructor by its identifier, in the process's background context.
    [[nodiscard]] virtual std::shared_ptr<VexloUseCases::GetInstructorUseCase> getInstructorUseCase() = 0;
    /// None when the rider has no user name or the session no access or refresh token.
    [[nodiscard]] virtual std::shared_ptr<VexloDomain::ActivityUseCasesContainerType>
    getActivityUseCasesContainer() = 0;
    /// The same use cases as the screens' view models take them; none as above, or when the
    /// use-case layer has none of that type.
    [[nodiscard]] virtual std::shared_ptr<VexloUseCases::ActivityUseCasesContainer> getActivityUseCases() = 0;
    /// The class use cases over this session's application container.
    [[nodiscard]] virtual std::shared_ptr<MediaItemUseCasesContainer> getMediaItemUseCasesContainer() = 0;
    [[nodiscard]] virtual std::shared_ptr<UserUseCasesContainer> getUserUseCasesContainer() = 0;
    /// None when the session has no access or refresh token.
    [[nodiscard]] virtual std::shared_ptr<StartUpStep> getInstructorsUseCase() = 0;
    /// The removal of the rider's uploaded activities from the local store.
    [[nodiscard]] virtual std::shared_ptr<StartUpStep> getRemoveActivitiesUpdatedUseCase() = 0;

protected:
    UseCasesContainer() = default;
    UseCasesContainer(const UseCasesContainer&) = default;
    UseCasesContainer& operator=(const UseCasesContainer&) = default;
};

} // namespace VexloContainers
