#include "Containers/SessionUseCases.h"

#include <utility>

#include "Containers/PublisherStep.h"
#include "Domain/BasicAlertError.h"
#include "Domain/ProfileError.h"
#include "UseCases/GetProfileUseCase.h"
#include "UseCases/RefreshTokenUseCase.h"
#include "VexloContainer/User.h"

namespace VexloContainers {
namespace {

// A refresh that could not reach the service keeps the session; any other failure is the
// identity server's refusal, which ends it.
StartUpError refreshError(VexloDomain::BasicAlertError error)
{
    const bool unreachable = error == VexloDomain::BasicAlertError::noReachability;
    return StartUpError{unreachable ? "The service cannot be reached" : "The session could not be renewed",
                        !unreachable};
}

} // namespace

SessionUseCases::SessionUseCases(std::shared_ptr<VexloUseCases::UserUseCasesContainer> container)
    : m_container(std::move(container))
{}

std::shared_ptr<StartUpStep> SessionUseCases::getRefreshTokenUseCase()
{
    auto useCase = m_container->getRefreshTokenUseCase();
    if (!useCase) {
        return nullptr;
    }
    return std::make_shared<PublisherStep>([useCase] { return useCase->execute().mapError(refreshError); });
}

std::shared_ptr<StartUpStep> SessionUseCases::getGetProfileUseCase()
{
    auto useCase = m_container->getGetProfileUseCase();
    if (!useCase) {
        return nullptr;
    }
    return std::make_shared<PublisherStep>([useCase] {
        return useCase->execute()
            .map([](const std::shared_ptr<VexloContainer::User>&) { return Reactive::Void{}; })
            .mapError([](const VexloDomain::ProfileError& error) {
                return StartUpError{error.description(), error.isAuthenticationFailure()};
            });
    });
}

std::shared_ptr<VexloDomain::LogoutUseCase> SessionUseCases::getLogoutUseCase()
{
    return m_container->getLogoutUseCase();
}

} // namespace VexloContainers
