#pragma once

#include <functional>
#include <memory>

#include "Components/ActivityAndAnalytics.h"
#include "Components/MediaItemAndAnalytics.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloComponents {
class ClassPlayer;
}
namespace VexloConnections {
class ConnectSectionModel;
}
namespace VexloDashboard {
class DashboardScreenModel;
class DashboardViewModel;
} // namespace VexloDashboard

namespace VexloContainers {

class AppContainer;

/// The dashboard's models for the signed-in rider, for the program and the tests alike: the view
/// model over the rider's class and activity use cases, the state registry, analytics and a class
/// player of its own (the catalogue's container makes it); the screen model with the
/// catalogue's class list and pictures for its suggestions, the history's last activities (read
/// from the screens' context, downloads stored in the background one, the program's list of
/// deleted activities), and the connections' synchronisation banner (made by the connections'
/// container; none without a connection service). Kept by the application container
/// (`AppContainer::getDashboardContainer`).
/// Thread contract: the main thread; the application container outlives it and what it makes.
class DashboardContainer {
public:
    using OpenClass = std::function<void(const VexloComponents::MediaItemAndAnalytics&)>;
    using OpenActivity = std::function<void(const VexloComponents::ActivityAndAnalytics&)>;

    struct Dependencies {
        /// The rider's container, which keeps this one.
        AppContainer& appContainer;
        Dispatch::Scheduler& main;
        /// A class player of the screen's own, made by the catalogue's container.
        std::function<std::shared_ptr<VexloComponents::ClassPlayer>()> classPlayer;
        /// The connections' synchronisation banner, made by the connections' container; none: no
        /// banner.
        std::function<std::unique_ptr<VexloConnections::ConnectSectionModel>()> connectSection;
    };

    explicit DashboardContainer(Dependencies dependencies);

    [[nodiscard]] std::shared_ptr<VexloDashboard::DashboardViewModel> getDashboardViewModel();
    /// Picked classes go to `openClass`, picked activities to `openActivity`; the last activities'
    /// invitation to ride a class calls `goToListOfClass`.
    [[nodiscard]] std::unique_ptr<VexloDashboard::DashboardScreenModel>
    getDashboardScreen(OpenClass openClass, OpenActivity openActivity, std::function<void()> goToListOfClass);

private:
    AppContainer* m_appContainer;
    Dispatch::Scheduler* m_main;
    std::function<std::shared_ptr<VexloComponents::ClassPlayer>()> m_classPlayer;
    std::function<std::unique_ptr<VexloConnections::ConnectSectionModel>()> m_connectSection;
};

} // namespace VexloContainers
