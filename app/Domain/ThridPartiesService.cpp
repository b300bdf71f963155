/*
 * Keeps the connection flag of each training network in step with what the networks manager
 * reports. Status questions wait in a queue whose front is the one in flight; an answer removes
 * it, stores the flag and sends the next. A press on the button either unlinks or opens a consent
 * window, and a successful outcome leads back to a status question, which alone changes the flags.
 * Failures end up in the alert. After tearDown() the manager's outcomes are dropped.
 */
#include "Domain/ThridPartiesService.h"

#include "Domain/Deployment.h"
#include "Domain/EndPoints.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "RouteShareLib/ThirdPartiesNetworksManagerProtocol.h"

namespace VexloDomain {

std::shared_ptr<ThridPartiesService> ThridPartiesService::create(Dependencies dependencies,
                                                                 RouteShareLib::ThirdPartiesNetworksUser user)
{
    std::shared_ptr<ThridPartiesService> service(new ThridPartiesService(std::move(dependencies), std::move(user)));
    // Registration needs a shared owner, which does not exist yet inside the constructor.
    service->m_manager->setDelegate(service);
    service->refreshStatus(Network::STRAVA);
    service->refreshStatus(Network::GARMIN);
    return service;
}

ThridPartiesService::ThridPartiesService(Dependencies dependencies, RouteShareLib::ThirdPartiesNetworksUser user)
    : BasicApiServices(std::move(dependencies.client)), m_manager(std::move(dependencies.manager)),
      m_analytics(std::move(dependencies.analytics)), m_user(std::move(user))
{}

ThridPartiesService::~ThridPartiesService()
{
    LogCentral::Logger::debug("Deinit ThridPartiesService", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

bool ThridPartiesService::isConnectedTo(Network network) const
{
    const auto found = m_connected.find(network);
    return found != m_connected.end() && found->second;
}

void ThridPartiesService::refreshStatus(Network network)
{
    isLoading = true;
    m_pendingStatus.push_back(network);
    // Sends only when the queue was empty. With STRAVA's question still pending, adding GARMIN
    // makes the size 2, and statusAnswered() sends it later.
    if (m_pendingStatus.size() == 1) {
        m_manager->getStatus(m_user, network);
    }
}

void ThridPartiesService::toggleConnection(std::weak_ptr<VexloApiUser::PresentationContextProviding> viewController,
                                           Network network)
{
    // A consent window already open stays the one the rider answers: a second one would close it.
    if (m_authorizing) {
        return;
    }
    isLoading = true;
    if (isConnectedTo(network)) {
        m_manager->deauthenticate(m_user, network);
        return;
    }
    const auto environment = EndPointsValues::current();
    const auto& deployment = Deployment::standard();
    const auto clientId = EndPointsValues::clientId(environment, deployment);
    const auto webHost = EndPointsValues::webHost(environment, deployment);
    if (!clientId || !webHost) {
        // When both values are missing, the error names the client identifier's key.
        const auto& missing = clientId ? webHost.error() : clientId.error();
        RouteShareLib::ThridPartiesNetworksManagerError error;
        error.type = RouteShareLib::ThirdPartiesNetworksManagerErrorType::malformedRedirectUrl;
        error.description = "The deployment has no value for " + missing.key + " (" + missing.source + ")";
        // Clears the loading flag set above; m_authorizing is not set yet, so the next press can
        // try again.
        fail(error);
        return;
    }
    // Set before the call, so an outcome arriving during it is not overwritten afterwards.
    m_authorizing = true;
    m_manager->requestAuth(m_user, *clientId, EndPointsValues::appName(environment), *webHost,
                           std::move(viewController), network);
}

void ThridPartiesService::tearDown()
{
    cancelSubscribers();
    m_tornDown = true;
    m_manager->setDelegate({});
}

void ThridPartiesService::fail(const RouteShareLib::ThridPartiesNetworksManagerError& error)
{
    isLoading = false;
    alert = error;
}

void ThridPartiesService::onNetworkConnected(Network network)
{
    if (m_tornDown) {
        return;
    }
    // Must be cleared before the status answer comes: statusAnswered() copies this flag into
    // isLoading once the queue is empty, and a stale true would keep the button busy.
    m_authorizing = false;
    isLoading = true;
    if (m_analytics) {
        m_analytics(true);
    }
    refreshStatus(network);
}

void ThridPartiesService::onNetworkDisconnected(Network network)
{
    if (m_tornDown) {
        return;
    }
    isLoading = true;
    if (m_analytics) {
        m_analytics(false);
    }
    refreshStatus(network);
}

void ThridPartiesService::onNetworkConnectError(const RouteShareLib::ThridPartiesNetworksManagerError& error)
{
    if (!m_tornDown) {
        m_authorizing = false;
        fail(error);
    }
}

void ThridPartiesService::onNetworkDisconnectError(const RouteShareLib::ThridPartiesNetworksManagerError& error)
{
    if (!m_tornDown) {
        fail(error);
    }
}

void ThridPartiesService::onNetworkStatus(bool connected)
{
    statusAnswered(connected);
}

void ThridPartiesService::onNetworkStatusError(const RouteShareLib::ThridPartiesNetworksManagerError& error)
{
    if (m_tornDown) {
        return;
    }
    // No value means the network keeps its last known flag, while the queue still moves on.
    statusAnswered(std::nullopt);
    alert = error;
}

void ThridPartiesService::statusAnswered(std::optional<bool> connected)
{
    // With no question pending, an answer has no network to belong to.
    if (m_tornDown || m_pendingStatus.empty()) {
        return;
    }
    const auto network = m_pendingStatus.front();
    m_pendingStatus.pop_front();
    if (connected) {
        m_connected[network] = *connected;
        if (network == Network::STRAVA) {
            isConnected = *connected;
        }
    }
    if (m_pendingStatus.empty()) {
        // The consent window still open keeps the button busy.
        isLoading = m_authorizing;
    } else {
        m_manager->getStatus(m_user, m_pendingStatus.front());
    }
}

} // namespace VexloDomain
