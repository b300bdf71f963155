#pragma once

#include <functional>
#include <memory>

#include "Components/ActivityAndAnalytics.h"

namespace VexloHistory {
class DetailActivityScreenModel;
class DetailActivityViewModel;
class HistoryScreenModel;
class HistoryViewModel;
} // namespace VexloHistory

namespace VexloContainers {

class AppContainer;

/// The history's and the activity detail's models for the signed-in rider, for the program and
/// the tests alike: the history over the rider's stored activities, the session's paging of their
/// history from the training service (stored in the background context, shown through the live
/// list), the weekly minutes and the activity use cases; the detail over the rider's activity use cases, the
/// class-document use case, the state registry, analytics, the program's list of deleted activities and its lasting
/// subscriptions, with the class to ride again handed to the application context.
/// Thread contract: the main thread; the application container outlives it and what it makes.
class HistoryContainer {
public:
    explicit HistoryContainer(AppContainer& appContainer);

    /// A picked activity goes to `openActivity`.
    using OpenActivity = std::function<void(const VexloComponents::ActivityAndAnalytics&)>;

    [[nodiscard]] std::shared_ptr<VexloHistory::HistoryViewModel> getHistoryViewModel();
    [[nodiscard]] std::unique_ptr<VexloHistory::HistoryScreenModel> getHistoryScreen(OpenActivity openActivity);
    [[nodiscard]] std::shared_ptr<VexloHistory::DetailActivityViewModel>
    getDetailActivityViewModel(const VexloComponents::ActivityAndAnalytics& activityAndAnalytics);
    [[nodiscard]] std::unique_ptr<VexloHistory::DetailActivityScreenModel>
    getDetailActivityScreen(const VexloComponents::ActivityAndAnalytics& activityAndAnalytics);

private:
    AppContainer* m_appContainer;
};

} // namespace VexloContainers
