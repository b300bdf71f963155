/*
 * Checks the network before requests reach the shared fetcher. A Resource is first built into a
 * URLRequest and then takes the same path as a ready-made one; getEmpty runs on top of that and
 * drops the body. What fails before the fetcher is reached comes back as a failed publisher.
 */
#include "VexloHttpFetcher/Client.h"

#include "Reactive/Fail.h"
#include "Reactive/Just.h"
#include "RequestUrl.h"
#include "SystemLog.h"

namespace VexloHttpFetcher {

// A null reachability is replaced here, so the other methods use m_reachability without a check; a
// null fetcher is kept and reported by data(request).
Client::Client(std::shared_ptr<const HTTPFetcher> fetcher, std::shared_ptr<const Reachability> reachability)
    : m_fetcher(std::move(fetcher)),
      m_reachability(reachability ? std::move(reachability) : std::make_shared<const UnknownReachability>())
{}

Reactive::AnyPublisher<bool, Error> Client::connectedToNetwork() const
{
    if (m_reachability->status() == NetworkStatus::unreachable) {
        return Reactive::Fail<bool, Error>(ClientError::noReachability());
    }
    return Reactive::Just(true).setFailureType<Error>();
}

Reactive::AnyPublisher<Data, Error> Client::data(const URLRequest& request) const
{
    // Loopback requests need no network, so an unreachable status must not stop them.
    const bool loopback = detail::isLoopbackHost(request.url.host());
    if (!loopback && m_reachability->status() == NetworkStatus::unreachable) {
        return Reactive::Fail<Data, Error>(ClientError::noReachability());
    }
    if (!m_fetcher) {
        return Reactive::Fail<Data, Error>(
            URLError{URLError::Code::unknown, "no fetcher", request.url.absoluteString()});
    }
    return m_fetcher->data(request);
}

Reactive::AnyPublisher<Data, Error> Client::data(const Resource& resource) const
{
    auto request = resource.request();
    if (!request) {
        return Reactive::Fail<Data, Error>(std::move(request.error()));
    }
    return data(*request);
}

Reactive::AnyPublisher<Reactive::Void, Error> Client::getEmpty(const Resource& resource) const
{
    return data(resource).map([](const Data&) {
        detail::systemLogDebug("getEmpty(forResource:)");
        return Reactive::Void{};
    });
}

} // namespace VexloHttpFetcher
