#pragma once

#include <memory>

namespace Dispatch {
class Scheduler;
}
namespace VexloConnections {
class ConnectSectionModel;
class ThirdPartiesScreenModel;
} // namespace VexloConnections

namespace VexloContainers {

class AppContainer;

/// The connections screen's and the synchronisation banner's models for the signed-in rider,
/// over the rider's one connection service (`AppContainer::getThirdPartiesService`), for the
/// program's sidebar row and the tests alike. None while the container has no service (no
/// access token). Kept by the application container (`AppContainer::getConnectionsContainer`);
/// the dashboard's container is handed its banner.
/// Thread contract: the main thread; the application container outlives it and what it makes.
class ConnectionsContainer {
public:
    struct Dependencies {
        /// The rider's container, which keeps this one.
        AppContainer& appContainer;
        Dispatch::Scheduler& main;
    };

    explicit ConnectionsContainer(Dependencies dependencies);

    [[nodiscard]] std::unique_ptr<VexloConnections::ThirdPartiesScreenModel> getThirdPartiesScreen();
    /// The banner reads the standard user defaults' "showConnect" now.
    [[nodiscard]] std::unique_ptr<VexloConnections::ConnectSectionModel> getConnectSection();

private:
    AppContainer* m_appContainer;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloContainers
