/*
 * Makes a new screen model on each successful request, either for the history list or for one
 * activity's detail. The view models come from containers looked up through `AppContainer`, and a
 * missing one turns the request into a null result. The detail also receives a picture source and
 * a class player, the latter from a function supplied at construction and called when a detail is
 * made.
 */
#include "Containers/HistoryScreenContainer.h"

#include "Components/ClassPlayer.h"
#include "Containers/ActivityContainer.h"
#include "Containers/AppContainer.h"
#include "Containers/CatalogueContainer.h"
#include "Containers/HistoryContainer.h"
#include "DetailActivityScreenModel.h"
#include "Dispatch/Scheduler.h"
#include "Domain/DownloadPhoto.h"
#include "History/DetailActivityViewModel.h"
#include "History/HistoryViewModel.h"
#include "HistoryScreenModel.h"
#include "Reactive/WhileAlive.h"

namespace VexloContainers {

std::shared_ptr<HistoryScreenContainer> AppContainer::getHistoryScreenContainer()
{
    // The class player is asked of the catalogue's container when a detail is made; that container
    // outlives this one (the reset drops this one first).
    return keep(m_historyScreenContainer, [this] {
        return std::make_shared<HistoryScreenContainer>(HistoryScreenContainer::Dependencies{
            .appContainer = *this, .main = mainScheduler(), .classPlayer = classPlayers()});
    });
}

HistoryScreenContainer::HistoryScreenContainer(Dependencies dependencies)
    : m_appContainer(&dependencies.appContainer), m_main(&dependencies.main),
      m_classPlayer(std::move(dependencies.classPlayer))
{}

std::unique_ptr<VexloHistory::HistoryScreenModel> HistoryScreenContainer::getHistoryScreen(OpenActivity openActivity)
{
    // The history container is looked up at each call instead of being stored, so a call made
    // after it has gone is answered with null.
    const auto history = m_appContainer->getHistoryContainer();
    if (!history) {
        return nullptr;
    }
    return std::make_unique<VexloHistory::HistoryScreenModel>(history->getHistoryViewModel(), std::move(openActivity),
                                                              *m_main);
}

// With no class player function set, the view model is given a null player, because calling an
// empty `std::function` would throw.
std::unique_ptr<VexloHistory::DetailActivityScreenModel>
HistoryScreenContainer::getDetailActivityScreen(const VexloComponents::ActivityAndAnalytics& activityAndAnalytics)
{
    auto& container = *m_appContainer;
    const auto activities = container.getActivityContainer();
    if (!activities) {
        return nullptr;
    }
    // The loader is bound to a weak pointer to the application container, whereas the background
    // context is fetched now and handed over with the source.
    VexloHistory::DetailActivityScreenModel::ClassPictureSource pictures{
        .makeLoader = Reactive::whileAlive(container.weak_from_this(), &AppContainer::getDownloadPhoto),
        .backgroundContext = container.backgroundContext()};
    // The same class player as the other starts: the questionnaire, then the devices.
    return std::make_unique<VexloHistory::DetailActivityScreenModel>(
        activities->getDetailActivityViewModel(activityAndAnalytics, container,
                                               m_classPlayer ? m_classPlayer() : nullptr),
        *m_main, std::move(pictures));
}

} // namespace VexloContainers
