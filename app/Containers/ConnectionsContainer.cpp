/*
 * Builds the connections screen and the synchronisation banner from the rider's connection
 * service. The banner contains a connections screen model of its own, so getConnectSection() goes
 * through getThirdPartiesScreen() and inherits its null result when there is no service.
 */
#include "Containers/ConnectionsContainer.h"

#include "ConnectSectionModel.h"
#include "Connections/ConnectSection.h"
#include "Connections/ThirdPartiesViewModel.h"
#include "Containers/AppContainer.h"
#include "Dispatch/Scheduler.h"
#include "Foundation/UserDefaults.h"
#include "ThirdPartiesScreenModel.h"

namespace VexloContainers {

std::shared_ptr<ConnectionsContainer> AppContainer::getConnectionsContainer()
{
    return keep(m_connectionsContainer, [this] {
        return std::make_shared<ConnectionsContainer>(
            ConnectionsContainer::Dependencies{.appContainer = *this, .main = mainScheduler()});
    });
}

ConnectionsContainer::ConnectionsContainer(Dependencies dependencies)
    : m_appContainer(&dependencies.appContainer), m_main(&dependencies.main)
{}

std::unique_ptr<VexloConnections::ThirdPartiesScreenModel> ConnectionsContainer::getThirdPartiesScreen()
{
    // Asked anew on each call, so a null result is not remembered: a later call succeeds once the
    // container has a service.
    auto service = m_appContainer->getThirdPartiesService();
    if (!service) {
        return nullptr;
    }
    return std::make_unique<VexloConnections::ThirdPartiesScreenModel>(
        std::make_shared<VexloConnections::ThirdPartiesViewModel>(std::move(service)), *m_main);
}

std::unique_ptr<VexloConnections::ConnectSectionModel> ConnectionsContainer::getConnectSection()
{
    auto connection = getThirdPartiesScreen();
    if (!connection) {
        return nullptr;
    }
    // The banner takes over the screen model made above. It is not shared with a screen obtained
    // separately, though both work over the container's service.
    return std::make_unique<VexloConnections::ConnectSectionModel>(
        std::make_shared<VexloConnections::ConnectSection>(Foundation::UserDefaults::standard()), std::move(connection),
        *m_main);
}

} // namespace VexloContainers
