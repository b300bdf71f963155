#include "AppCoordinator.h"

#include <utility>

namespace VexloShell {

AppCoordinator::AppCoordinator(std::shared_ptr<VexloContainers::AppContainer> container, Factories factories)
    : m_container(std::move(container)), m_factories(std::move(factories))
{}

std::optional<AppCoordinator::Destination> AppCoordinator::destinationView(const VexloScreens& destination) const
{
    const auto found = m_factories.find(destination.id());
    if (!m_container || found == m_factories.end() || !found->second.makeScreen) {
        return std::nullopt;
    }
    auto screen = found->second.makeScreen(*m_container, destination);
    if (!screen) {
        return std::nullopt;
    }
    return Destination{found->second.view, std::move(screen), found->second.placeSheets};
}

} // namespace VexloShell
