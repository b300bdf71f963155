/*
 * Builds the use case only for a session with both tokens, a user name and a refresher, then
 * reduces the refresher's answer to an empty value.
 */
#include "UseCases/RefreshTokenUseCase.h"

#include <utility>

#include "Domain/TokenRefresher.h"
#include "UseCases/SessionContext.h"

namespace VexloUseCases {

std::shared_ptr<RefreshTokenUseCaseImpl> RefreshTokenUseCaseImpl::make(SessionContext& appContext)
{
    if (!appContext.getAccesstoken() || !appContext.getRefreshToken() || !appContext.username() ||
        !appContext.tokenRefresher()) {
        return nullptr;
    }
    return std::make_shared<RefreshTokenUseCaseImpl>(appContext.tokenRefresher());
}

RefreshTokenUseCaseImpl::RefreshTokenUseCaseImpl(std::shared_ptr<VexloDomain::TokenRefresher> refresher)
    : m_refresher(std::move(refresher))
{}

Reactive::AnyPublisher<Reactive::Void, VexloHttpFetcher::Error> RefreshTokenUseCaseImpl::execute()
{
    // The token is dropped here: the caller learns only that one is ready, and an error passes
    // through unchanged.
    return m_refresher->accessToken().map([](const VexloDomain::TokenRefresher::Token&) { return Reactive::Void{}; });
}

} // namespace VexloUseCases
