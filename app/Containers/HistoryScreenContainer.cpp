#include "Containers/HistoryScreenContainer.h"

#include "Containers/ActivityContainer.h"
#include "Containers/AppContainer.h"
#include "Containers/CatalogueContainer.h"
#include "Containers/HistoryContainer.h"
#include "DetailActivityScreenModel.h"
#include "Dispatch/DispatchQueue.h"
#include "Domain/DownloadPhoto.h"
#include "History/DetailActivityViewModel.h"
#include "History/HistoryViewModel.h"
#include "HistoryScreenModel.h"
#include "Reactive/WhileAlive.h"

namespace VexloContainers {

HistoryScreenContainer::HistoryScreenContainer(AppContainer& appContainer) : m_appContainer(&appContainer) {}

std::unique_ptr<VexloHistory::HistoryScreenModel> HistoryScreenContainer::getHistoryScreen(OpenActivity openActivity)
{
    const auto history = m_appContainer->getHistoryContainer();
    if (!history) {
        return nullptr;
    }
    return std::make_unique<VexloHistory::HistoryScreenModel>(history->getHistoryViewModel(), std::move(openActivity),
                                                              Dispatch::DispatchQueue::main());
}

std::unique_ptr<VexloHistory::DetailActivityScreenModel>
HistoryScreenContainer::getDetailActivityScreen(const VexloComponents::ActivityAndAnalytics& activityAndAnalytics)
{
    auto& container = *m_appContainer;
    const auto activities = container.getActivityContainer();
    if (!activities) {
        return nullptr;
    }
    VexloHistory::DetailActivityScreenModel::ClassPictureSource pictures{
        .makeLoader = Reactive::whileAlive(container.weak_from_this(), &AppContainer::getDownloadPhoto),
        .backgroundContext = container.backgroundContext()};
    // The same class player as the other starts: the questionnaire, then the devices.
    return std::make_unique<VexloHistory::DetailActivityScreenModel>(
        activities->getDetailActivityViewModel(activityAndAnalytics, container,
                                               CatalogueContainer(container).getClassPlayer()),
        Dispatch::DispatchQueue::main(), std::move(pictures));
}

} // namespace VexloContainers
