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
/// catalogue's class list and pictures and the history's cells for its lists, and the
/// connections' synchronisation banner (none without a connection service).
/// Thread contract: the main thread; the application container outlives it and what it makes.
class DashboardContainer {
public:
    using OpenClass = std::function<void(const VexloComponents::MediaItemAndAnalytics&)>;
    using OpenActivity = std::function<void(const VexloComponents::ActivityAndAnalytics&)>;

    explicit DashboardContainer(AppContainer& appContainer);

    [[nodiscard]] std::shared_ptr<VexloDashboard::DashboardViewModel> getDashboardViewModel();
    /// Picked classes go to `openClass`, picked activities to `openActivity`.
    [[nodiscard]] std::unique_ptr<VexloDashboard::DashboardScreenModel> getDashboardScreen(OpenClass openClass,
                                                                                           OpenActivity openActivity);

private:
    AppContainer* m_appContainer;
};

} // namespace VexloContainers
