#pragma once

#include <functional>
#include <memory>

#include "Components/ActivityAndAnalytics.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloComponents {
class ClassPlayer;
}
namespace VexloHistory {
class DetailActivityScreenModel;
class HistoryScreenModel;
} // namespace VexloHistory

namespace VexloContainers {

class AppContainer;

/// The history's and the activity detail's screen models for the signed-in rider, for the
/// program and the tests alike, over the containers the rider's container keeps: the history
/// over the history container's view model, the detail over the activity container's, riding
/// again through a class player of its own, made by the catalogue's container. Kept by the
/// application container (`AppContainer::getHistoryScreenContainer`).
/// Thread contract: the main thread; the application container outlives it and what it makes.
class HistoryScreenContainer {
public:
    struct Dependencies {
        /// The rider's container, which keeps this one.
        AppContainer& appContainer;
        Dispatch::Scheduler& main;
        /// A class player of the screen's own, made by the catalogue's container.
        std::function<std::shared_ptr<VexloComponents::ClassPlayer>()> classPlayer;
    };

    explicit HistoryScreenContainer(Dependencies dependencies);

    /// A picked activity goes to `openActivity`.
    using OpenActivity = std::function<void(const VexloComponents::ActivityAndAnalytics&)>;

    /// None after the session's reset.
    [[nodiscard]] std::unique_ptr<VexloHistory::HistoryScreenModel> getHistoryScreen(OpenActivity openActivity);
    /// None after the session's reset.
    [[nodiscard]] std::unique_ptr<VexloHistory::DetailActivityScreenModel>
    getDetailActivityScreen(const VexloComponents::ActivityAndAnalytics& activityAndAnalytics);

private:
    AppContainer* m_appContainer;
    Dispatch::Scheduler* m_main;
    std::function<std::shared_ptr<VexloComponents::ClassPlayer>()> m_classPlayer;
};

} // namespace VexloContainers
