#include "Containers/SessionUseCases.h"

#include <utility>

#include "Containers/PublisherStep.h"
#include "Domain/ProfileError.h"
#include "UseCases/GetProfileUseCase.h"
#include "UseCases/RefreshTokenUseCase.h"
#include "VexloContainer/User.h"
#include "VexloHttpFetcher/ClientError.h"

namespace VexloContainers {
namespace {

// Only the identity server's refusal ends the session; a renewal lost on the way (no network,
// a refused connection, a service error, an answer cut off or late) keeps it for a retry.
StartUpError refreshError(const VexloHttpFetcher::Error& error)
{
    const auto* client = error.as<VexloHttpFetcher::ClientError>();
    const bool refused = client && client->kind() == VexloHttpFetcher::ClientError::Case::badRefreshToken;
    return StartUpError{refused ? "The identity server refused to renew the session"
                                : "The session could not be renewed: " + error.localizedDescription(),
                        refused};
}

} // namespace

SessionUseCases::SessionUseCases(std::shared_ptr<VexloUseCases::UserUseCasesContainer> container,
                                 std::shared_ptr<SignOutSlot> signOut)
    : m_container(std::move(container)), m_signOut(signOut ? std::move(signOut) : std::make_shared<SignOutSlot>())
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
    // While one lives (a sign-out under way holds it), every caller gets it: a second execute()
    // then hears how the first ends instead of signing out again.
    if (auto current = m_signOut->lock()) {
        return current;
    }
    auto made = m_container->getLogoutUseCase();
    *m_signOut = made;
    return made;
}

} // namespace VexloContainers
