/*
 * Turns a bearer request into a chain that starts at subscription: ask the refresher for a token,
 * write it into a copy of the request, send that copy, and on a 401 ask the refresher again,
 * naming the token that was refused. Requests without a bearer header skip the chain and go
 * straight to the transport. The fetcher itself holds no state beyond its two shared
 * collaborators.
 */
#include "Domain/AuthorisedFetcher.h"

#include <string_view>
#include <utility>

#include "Domain/TokenRefresher.h"
#include "Reactive/Deferred.h"
#include "Reactive/Fail.h"

namespace VexloDomain {

using VexloHttpFetcher::Data;
using VexloHttpFetcher::Error;
using VexloHttpFetcher::URLRequest;

namespace {

constexpr std::string_view bearerPrefix = "Bearer ";

// The prefix match is case-sensitive and includes the space: "bearer x" counts as carrying no
// bearer token.
bool carriesBearer(const URLRequest& request)
{
    const auto authorization = request.value("Authorization");
    return authorization && authorization->starts_with(bearerPrefix);
}

URLRequest withToken(URLRequest request, const TokenRefresher::Token& token)
{
    // Without a token the request keeps the header it came with.
    if (token) {
        request.setValue(std::string(bearerPrefix) + *token, "Authorization");
    }
    return request;
}

} // namespace

AuthorisedFetcher::AuthorisedFetcher(std::shared_ptr<const VexloHttpFetcher::HTTPFetcher> transport,
                                     std::shared_ptr<TokenRefresher> refresher)
    : m_transport(std::move(transport)), m_refresher(std::move(refresher))
{}

Reactive::AnyPublisher<Data, Error> AuthorisedFetcher::data(const URLRequest& request) const
{
    if (!carriesBearer(request)) {
        return m_transport->data(request);
    }
    // The closures hold these copies rather than `this`, so a publisher still works after the
    // fetcher is gone.
    auto transport = m_transport;
    auto refresher = m_refresher;
    return Reactive::Deferred<Data, Error>([transport, refresher, request] {
        return refresher->accessToken().flatMap([transport, refresher, request](const TokenRefresher::Token& token) {
            auto sent = transport->data(withToken(request, token));
            // With no token sent there is none to name as refused, so even a 401 stands.
            if (!token) {
                return sent;
            }
            return sent.catchError([transport, refresher, request,
                                    rejected = *token](const Error& error) -> Reactive::AnyPublisher<Data, Error> {
                if (error.httpStatusCode() != 401) {
                    return Reactive::Fail<Data, Error>(error);
                }
                // Sent with A and refused: if the refresher gives B, the request goes again with
                // B; if it gives A or nothing, the first 401 is returned.
                return refresher->accessToken(rejected).flatMap(
                    [transport, request, rejected, error](const TokenRefresher::Token& renewed) {
                        if (!renewed || *renewed == rejected) {
                            // Nothing renewed it: the service's answer stands.
                            return Reactive::Fail<Data, Error>(error).eraseToAnyPublisher();
                        }
                        return transport->data(withToken(request, renewed));
                    });
            });
        });
    });
}

} // namespace VexloDomain
