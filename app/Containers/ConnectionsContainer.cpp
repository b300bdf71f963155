#include "Containers/ConnectionsContainer.h"

#include "ConnectSectionModel.h"
#include "Connections/ConnectSection.h"
#include "Connections/ThirdPartiesViewModel.h"
#include "Containers/AppContainer.h"
#include "Dispatch/DispatchQueue.h"
#include "Foundation/UserDefaults.h"
#include "ThirdPartiesScreenModel.h"

namespace VexloContainers {

ConnectionsContainer::ConnectionsContainer(AppContainer& appContainer) : m_appContainer(&appContainer) {}

std::unique_ptr<VexloConnections::ThirdPartiesScreenModel> ConnectionsContainer::getThirdPartiesScreen()
{
    auto service = m_appContainer->getThirdPartiesService();
    if (!service) {
        return nullptr;
    }
    return std::make_unique<VexloConnections::ThirdPartiesScreenModel>(
        std::make_shared<VexloConnections::ThirdPartiesViewModel>(std::move(service)), Dispatch::DispatchQueue::main());
}

std::unique_ptr<VexloConnections::ConnectSectionModel> ConnectionsContainer::getConnectSection()
{
    auto connection = getThirdPartiesScreen();
    if (!connection) {
        return nullptr;
    }
    return std::make_unique<VexloConnections::ConnectSectionModel>(
        std::make_shared<VexloConnections::ConnectSection>(Foundation::UserDefaults::standard()), std::move(connection),
        Dispatch::DispatchQueue::main());
}

} // namespace VexloContainers
