#include "Containers/HistoryContainer.h"

#include "Analytics/ActivityAnalyticsDelete.h"
#include "Components/StartGateOver.h"
#include "Containers/ActivityUseCasesAdapter.h"
#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Containers/CatalogueContainer.h"
#include "Containers/GlobalSubscribers.h"
#include "Containers/MediaItemContainer.h"
#include "Containers/MediaItemUseCasesContainer.h"
#include "DetailActivityScreenModel.h"
#include "Dispatch/DispatchQueue.h"
#include "Domain/DownloadPhoto.h"
#include "History/DetailActivityViewModel.h"
#include "History/HistoryViewModel.h"
#include "HistoryScreenModel.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/User.h"
#include "Workout/LoadInGameViewModel.h"

namespace VexloContainers {

HistoryContainer::HistoryContainer(AppContainer& appContainer) : m_appContainer(&appContainer) {}

namespace {

std::shared_ptr<VexloUseCases::ActivityUseCasesContainer> activityUseCases(AppContainer& container)
{
    const auto adapter = std::dynamic_pointer_cast<ActivityUseCasesAdapter>(
        container.getUseCasesContainer()->getActivityUseCasesContainer());
    return adapter ? adapter->container() : nullptr;
}

} // namespace

std::shared_ptr<VexloHistory::HistoryViewModel> HistoryContainer::getHistoryViewModel()
{
    auto& container = *m_appContainer;
    return VexloHistory::HistoryViewModel::make({.rider = container.id(),
                                                 .mainContext = container.getMainObjectContext(),
                                                 .backgroundContext = container.backgroundContext(),
                                                 .managerStates = &container.managerStates(),
                                                 .useCases = activityUseCases(container),
                                                 .activityService = container.getActivityService(),
                                                 .paginationService = container.getHistoryPagination(),
                                                 .weekMinutesService = container.weekMinutesService(),
                                                 .user = container.user(),
                                                 .managerAnalyticsService = &container.managerAnalyticsService(),
                                                 .deletedActivities = &container.deletedActivities(),
                                                 .sendDeleteEvent =
                                                     [](const std::shared_ptr<VexloContainer::Activity>& activity) {
                                                         VexloAnalytics::ActivityAnalyticsDelete(activity, true).send();
                                                     }},
                                                Dispatch::DispatchQueue::main());
}

std::unique_ptr<VexloHistory::HistoryScreenModel> HistoryContainer::getHistoryScreen(OpenActivity openActivity)
{
    return std::make_unique<VexloHistory::HistoryScreenModel>(getHistoryViewModel(), std::move(openActivity),
                                                              Dispatch::DispatchQueue::main());
}

std::shared_ptr<VexloHistory::DetailActivityViewModel>
HistoryContainer::getDetailActivityViewModel(const VexloComponents::ActivityAndAnalytics& activityAndAnalytics)
{
    auto& container = *m_appContainer;
    auto& appContext = container.appContext();
    VexloHistory::DetailActivityViewModel::Dependencies dependencies{
        .managerStates = &container.managerStates(),
        .useCases = activityUseCases(container),
        .getDetailMediaItem = [&container]() -> std::shared_ptr<VexloUseCases::GetDetailMediaItem> {
            const auto useCases = container.getMediaItemContainer()->getMediaItemUseCasesContainer(container);
            return useCases ? useCases->getGetDetailMediaItemUseCase() : nullptr;
        },
        .backgroundContext = container.backgroundContext(),
        .managerAnalyticsService = &container.managerAnalyticsService(),
        .deletedActivities = &container.deletedActivities(),
        .keepForever =
            [](Reactive::AnyCancellable subscription) { GlobalSubscribers::shared().add(std::move(subscription)); },
        // The signed-in shell follows the class to play into its workout.
        .playClass =
            [&appContext](const std::shared_ptr<VexloContainer::MediaItem>& mediaItem,
                          const VexloAnalytics::AnalyticsProperties& analytics) {
                LogCentral::Logger::info("Class to ride again: " + mediaItem->uuid().lowercasedString(), __FILE__,
                                         __func__, LogCentral::GenericLogIdentifier);
                appContext.itemSelectedToplay = VexloComponents::MediaItemAndAnalytics{mediaItem, analytics};
            },
        .sendDeleteEvent =
            [](const std::shared_ptr<VexloContainer::Activity>& activity) {
                VexloAnalytics::ActivityAnalyticsDelete(activity, false).send();
            },
        // The same gate as the other starts: the questionnaire, then the devices.
        .gate = std::make_shared<VexloComponents::StartGateOver<VexloWorkout::LoadInGameViewModel>>(
            CatalogueContainer(container).getLoadInGameViewModel()),
    };
    return VexloHistory::DetailActivityViewModel::make(activityAndAnalytics, std::move(dependencies),
                                                       Dispatch::DispatchQueue::main());
}

std::unique_ptr<VexloHistory::DetailActivityScreenModel>
HistoryContainer::getDetailActivityScreen(const VexloComponents::ActivityAndAnalytics& activityAndAnalytics)
{
    auto& container = *m_appContainer;
    VexloHistory::DetailActivityScreenModel::ClassPictureSource pictures{
        .makeLoader = [weak = container.weak_from_this()](
                          const VexloContainer::Uuid& uuid) -> std::shared_ptr<VexloDomain::DownloadPhoto> {
            const auto alive = weak.lock();
            return alive ? alive->getDownloadPhoto(uuid) : nullptr;
        },
        .backgroundContext = container.backgroundContext()};
    return std::make_unique<VexloHistory::DetailActivityScreenModel>(
        getDetailActivityViewModel(activityAndAnalytics), Dispatch::DispatchQueue::main(), std::move(pictures));
}

} // namespace VexloContainers
