#pragma once

#include <functional>
#include <memory>

#include "Components/ActivityAndAnalytics.h"
#include "Components/MediaItemAndAnalytics.h"

namespace VexloDashboard {
class DashboardScreenModel;
class DashboardViewModel;
} // namespace VexloDashboard

namespace VexloContainers {

class AppContainer;

/// The dashboard's models for the signed-in rider, for the program and the tests alike: the view
/// model over the rider's class and activity use cases, the state registry, analytics and a start
/// gate of its own (the class to play goes to the application context); the screen model with the
/// catalogue's class list and pictures for its suggestions, the history's last activities (read
/// from the screens' context, downloads stored in the background one, the program's list of
/// deleted activities), and the connections' synchronisation banner (none without a connection
/// service).
/// Thread contract: the main thread; the application container outlives it and what it makes.
class DashboardContainer {
public:
    using OpenClass = std::function<void(const VexloComponents::MediaItemAndAnalytics&)>;
    using OpenActivity = std::function<void(const VexloComponents::ActivityAndAnalytics&)>;

    explicit DashboardContainer(AppContainer& appContainer);

    [[nodiscard]] std::shared_ptr<VexloDashboard::DashboardViewModel> getDashboardViewModel();
    /// Picked classes go to `openClass`, picked activities to `openActivity`; the last activities'
    /// invitation to ride a class calls `goToListOfClass`.
    [[nodiscard]] std::unique_ptr<VexloDashboard::DashboardScreenModel>
    getDashboardScreen(OpenClass openClass, OpenActivity openActivity, std::function<void()> goToListOfClass);

private:
    AppContainer* m_appContainer;
};

} // namespace VexloContainers
