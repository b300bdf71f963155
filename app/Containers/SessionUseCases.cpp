#include "Containers/SessionUseCases.h"

#include <functional>
#include <utility>

#include "Domain/BasicAlertError.h"
#include "Domain/ProfileError.h"
#include "UseCases/GetProfileUseCase.h"
#include "UseCases/RefreshTokenUseCase.h"
#include "VexloContainer/User.h"

namespace VexloContainers {
namespace {

using Outcome = Reactive::AnyPublisher<Reactive::Void, StartUpError>;

/// A start-up step that runs what it was made with.
class PublisherStep final : public StartUpStep {
public:
    explicit PublisherStep(std::function<Outcome()> run) : m_run(std::move(run)) {}
    Outcome execute() override { return m_run(); }

private:
    std::function<Outcome()> m_run;
};

StartUpError refreshError(VexloDomain::BasicAlertError error)
{
    return StartUpError{error == VexloDomain::BasicAlertError::noReachability ? "The service cannot be reached"
                                                                              : "The session could not be renewed",
                        false};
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
