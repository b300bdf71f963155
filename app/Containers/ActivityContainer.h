#pragma once

#include <memory>
#include <optional>

#include "Components/ActivityAndAnalytics.h"
#include "Foundation/Url.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloAnalytics {
class ManagerAnalyticsService;
}
namespace VexloComponents {
class ClassPlayer;
}
namespace VexloContainer {
class ObjectContext;
}
namespace VexloDomain {
class MediaItemService;
}
namespace VexloHistory {
class DetailActivityViewModel;
}
namespace VexloUseCases {
class DeleteActivityUseCase;
class GetActivityUseCase;
class ManagerStates;
class UploadActivityUseCase;
} // namespace VexloUseCases

namespace VexloContainers {

class AppContainer;
class AppContext;
class MediaItemContainer;

/// The activity detail's dependencies for the session, kept by the rider's container from the
/// first request until its reset: the detail's view model, a media item service and the activity
/// use cases the detail runs. It holds no use case: each is built anew from the application
/// container current at the call, with the session's tokens then.
/// Thread contract: the main thread; the application context and the media item container
/// outlive it (all four are held unowned).
class ActivityContainer {
public:
    struct Dependencies {
        VexloAnalytics::ManagerAnalyticsService& managerAnalyticsService;
        /// The state registry the detail reports its work to.
        VexloUseCases::ManagerStates& managerStates;
        /// The session's kept class services.
        MediaItemContainer& mediaItemContainer;
        /// The application context, for the rider's container current at each call.
        AppContext& appContext;
        /// Where the detail's view models deliver.
        Dispatch::Scheduler& main;
    };

    explicit ActivityContainer(Dependencies dependencies);

    /// A new view model of `activityAndAnalytics` over `appContainer`'s activity use cases,
    /// riding again through `player` (the one every start of a class uses).
    [[nodiscard]] std::shared_ptr<VexloHistory::DetailActivityViewModel>
    getDetailActivityViewModel(const VexloComponents::ActivityAndAnalytics& activityAndAnalytics,
                               AppContainer& appContainer, std::shared_ptr<VexloComponents::ClassPlayer> player);
    [[nodiscard]] std::shared_ptr<VexloDomain::MediaItemService> getMediaItemService();
    [[nodiscard]] std::shared_ptr<VexloContainer::ObjectContext> backgroundContext() const;
    /// None without `url`, without a current application container or without its activity
    /// use cases (no user name or tokens).
    [[nodiscard]] std::shared_ptr<VexloUseCases::GetActivityUseCase>
    getGetActivityUseCase(const std::optional<Foundation::Url>& url);
    [[nodiscard]] std::shared_ptr<VexloUseCases::UploadActivityUseCase> getUploadActivityUseCase();
    [[nodiscard]] std::shared_ptr<VexloUseCases::DeleteActivityUseCase> getDeleteActivityUseCase();

    [[nodiscard]] VexloUseCases::ManagerStates& managerStates() const { return *m_managerStates; }
    [[nodiscard]] VexloAnalytics::ManagerAnalyticsService& managerAnalyticsService() const
    {
        return *m_managerAnalyticsService;
    }

    /// Nothing to stop: it holds nothing that runs.
    void stop() {}

private:
    VexloUseCases::ManagerStates* m_managerStates;
    AppContext* m_appContext;
    MediaItemContainer* m_mediaItemContainer;
    VexloAnalytics::ManagerAnalyticsService* m_managerAnalyticsService;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloContainers
