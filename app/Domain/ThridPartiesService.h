#pragma once

#include <deque>
#include <functional>
#include <map>
#include <memory>

#include "Domain/BasicApiServices.h"
#include "Domain/LocalizationKey.h"
#include "RouteShareLib/ThirdPartiesAvalilableNetworks.h"
#include "RouteShareLib/ThirdPartiesNetworksManagerDelegate.h"
#include "RouteShareLib/ThirdPartiesNetworksUser.h"
#include "RouteShareLib/ThridPartiesNetworksManagerError.h"

namespace RouteShareLib {
class ThirdPartiesNetworksManagerProtocol;
}
namespace VexloApiUser {
class PresentationContextProviding;
}

namespace VexloDomain {

/// The rider's links to outside training networks: one connection flag per network, a loading
/// flag and the networks client's failures as the alert. Status questions go out one at a time,
/// so that each answer (which does not name its network) is the answer of the network asked.
/// Thread contract: main thread (the manager relays its outcomes on the main queue); made by
/// create() (the manager holds it weakly as its delegate).
class ThridPartiesService final : public BasicApiServices<RouteShareLib::ThridPartiesNetworksManagerError>,
                                  public RouteShareLib::ThirdPartiesNetworksManagerDelegate,
                                  public std::enable_shared_from_this<ThridPartiesService> {
public:
    using Network = RouteShareLib::ThirdPartiesAvalilableNetworks;
    /// Sends the third-party analytics event with `stravaIsConnected`, then flushes.
    using Analytics = std::function<void(bool stravaIsConnected)>;

    struct Dependencies {
        std::shared_ptr<const VexloHttpFetcher::Client> client;
        std::shared_ptr<RouteShareLib::ThirdPartiesNetworksManagerProtocol> manager;
        Analytics analytics;
    };

    /// Registers as the manager's delegate and asks for STRAVA's, then GARMIN's status.
    static std::shared_ptr<ThridPartiesService> create(Dependencies dependencies,
                                                       RouteShareLib::ThirdPartiesNetworksUser user);
    ~ThridPartiesService() override;

    /// STRAVA's link, the one the connection screens show.
    Reactive::Published<bool> isConnected{objectWillChange, false};
    Reactive::Published<bool> isLoading{objectWillChange, true};

    /// The last status answer for `network` (false until one came).
    [[nodiscard]] bool isConnectedTo(Network network) const;

    void refreshStatus(Network network);
    /// Unlinks a linked network, else starts its authorisation with the identifiers of the
    /// environment in force. Nothing while a consent window is open: `isLoading` stays true
    /// from the press until the window's outcome (linked, refused, closed) has come back.
    void toggleConnection(std::weak_ptr<VexloApiUser::PresentationContextProviding> viewController, Network network);
    /// Stops listening: later outcomes change nothing.
    void tearDown();

    /// The alert of a networks error: this title (the network link's own: a refused link is no
    /// failed sign-in), the error's own description verbatim, one button with this label.
    static constexpr LocalizationKey alertTitle = LocalizationKey{"strava_link_failed_title"};
    static constexpr LocalizationKey alertButton = LocalizationKey{"Ok"};

    void onNetworkConnected(Network network) override;
    void onNetworkConnectError(const RouteShareLib::ThridPartiesNetworksManagerError& error) override;
    void onNetworkDisconnected(Network network) override;
    void onNetworkDisconnectError(const RouteShareLib::ThridPartiesNetworksManagerError& error) override;
    void onNetworkStatus(bool connected) override;
    void onNetworkStatusError(const RouteShareLib::ThridPartiesNetworksManagerError& error) override;

private:
    ThridPartiesService(Dependencies dependencies, RouteShareLib::ThirdPartiesNetworksUser user);
    void fail(const RouteShareLib::ThridPartiesNetworksManagerError& error);
    void statusAnswered(std::optional<bool> connected);

    std::shared_ptr<RouteShareLib::ThirdPartiesNetworksManagerProtocol> m_manager;
    Analytics m_analytics;
    RouteShareLib::ThirdPartiesNetworksUser m_user;
    std::map<Network, bool> m_connected;
    /// The networks whose status was asked, oldest first; the first one is being answered.
    std::deque<Network> m_pendingStatus;
    bool m_tornDown = false;
    /// A consent window is open (from the press until its outcome).
    bool m_authorizing = false;
};

} // namespace VexloDomain
