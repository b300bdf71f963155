#pragma once

#include <memory>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Void.h"
#include "VexloHttpFetcher/Error.h"

namespace VexloDomain {
class TokenRefresher;
} // namespace VexloDomain

namespace VexloUseCases {

class SessionContext;

/// Makes the session's access token usable before the start-up goes on.
/// Thread contract: the main thread; the outcome may come on another thread.
class RefreshTokenUseCase {
public:
    virtual ~RefreshTokenUseCase() = default;
    /// One empty value, then finished, once the access token can be sent: at once while it is
    /// good, else once a renewal's tokens are stored. Else the renewal's failure:
    /// `ClientError::badRefreshToken` when the identity server refused it (the session then
    /// ends), the transport's error when it failed on the way (`URLError::timedOut` when no answer
    /// came in time), and the session stays.
    [[nodiscard]] virtual Reactive::AnyPublisher<Reactive::Void, VexloHttpFetcher::Error> execute() = 0;
};

/// Asks the session's one `TokenRefresher`, as every request of the rider does: a renewal under
/// way is shared, never sent twice, and its rule (when to renew, what a refusal is, the time
/// limit) is the refresher's.
class RefreshTokenUseCaseImpl final : public RefreshTokenUseCase {
public:
    /// Over the session's refresher; none when the session lacks a token or its user name.
    static std::shared_ptr<RefreshTokenUseCaseImpl> make(SessionContext& appContext);

    explicit RefreshTokenUseCaseImpl(std::shared_ptr<VexloDomain::TokenRefresher> refresher);

    [[nodiscard]] Reactive::AnyPublisher<Reactive::Void, VexloHttpFetcher::Error> execute() override;

private:
    std::shared_ptr<VexloDomain::TokenRefresher> m_refresher;
};

} // namespace VexloUseCases
