#pragma once

#include <memory>

#include "VexloHttpFetcher/HTTPFetcher.h"

namespace VexloDomain {

class TokenRefresher;

/// The transport of the rider's clients (training service, user API, external networks): a
/// request that carries a bearer token is sent with the session's token as `TokenRefresher` gives
/// it (renewed first when it is about to expire), and once more with a renewed token when the
/// service answers 401. A second 401 is the request's answer. Requests without a bearer token
/// (media, documents, the identity server's own) go through as they are.
/// Thread contract: any thread, as `HTTPFetcher`; the token is taken when the publisher is
/// subscribed, and results arrive on the transport's delivery thread.
class AuthorisedFetcher final : public VexloHttpFetcher::HTTPFetcher {
public:
    AuthorisedFetcher(std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> transport,
                      std::shared_ptr<TokenRefresher> refresher);

    [[nodiscard]] Reactive::AnyPublisher<VexloHttpFetcher::Data, VexloHttpFetcher::Error>
    data(const VexloHttpFetcher::URLRequest& request) const override;

private:
    std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> m_transport;
    std::shared_ptr<TokenRefresher> m_refresher;
};

} // namespace VexloDomain
