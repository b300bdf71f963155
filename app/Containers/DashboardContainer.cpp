/*
 * Assembles the dashboard: a view model fed by callbacks into the rider's use cases, and a screen
 * model that adds suggestions, pictures, last activities and the connections banner. Use cases are
 * looked up when a callback runs, while the contexts, the user and the player are taken when the
 * view model is made. The class player and the banner come through factories given at
 * construction, which keeps the catalogue's and the connections' containers out of this class's
 * own code.
 */
#include "Containers/DashboardContainer.h"

#include <utility>

#include <QPointer>
#include <QString>

#include "ClassListModel.h"
#include "ClassPictures.h"
#include "Components/ClassPlayer.h"
#include "ConnectSectionModel.h"
#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Containers/CatalogueContainer.h"
#include "Containers/ConnectionsContainer.h"
#include "Containers/MediaItemContainer.h"
#include "Containers/MediaItemUseCasesContainer.h"
#include "Containers/UseCasesContainer.h"
#include "Dashboard/DashboardViewModel.h"
#include "DashboardScreenModel.h"
#include "Dispatch/Scheduler.h"
#include "Domain/InstructorService.h"
#include "Domain/WeekMinutesService.h"
#include "History/LastActivitiesViewModel.h"
#include "LastActivitiesScreenModel.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/ActivityUseCasesContainer.h"
#include "VexloContainer/User.h"
#include "VexloDezedozUI/LocalizationTables.h"

namespace VexloContainers {

namespace {

/// The bytes of decoded class pictures the dashboard keeps: its suggestions and featured class.
constexpr qsizetype picturesKept = qsizetype(32) * 1024 * 1024;

// Goes through the media-item container on each call instead of holding the use cases. The callers
// below test the result for null before asking it for a use case.
std::shared_ptr<MediaItemUseCasesContainer> mediaItemUseCases(AppContainer& container)
{
    return container.getMediaItemContainer()->getMediaItemUseCasesContainer(container);
}

// Also passed by address to Reactive::whileAlive for the last activities, so its signature has to
// keep taking the container by reference.
std::shared_ptr<VexloUseCases::ActivityUseCasesContainer> activityUseCases(AppContainer& container)
{
    return container.getUseCasesContainer()->getActivityUseCases();
}

} // namespace

std::shared_ptr<DashboardContainer> AppContainer::getDashboardContainer()
{
    // The parts are asked of their owners when a screen is made; the owners outlive the dashboard's
    // container (the reset drops it first).
    return keep(m_dashboardContainer, [this] {
        // Both factories capture the application container's `this`, so neither may be called
        // after that container has gone.
        return std::make_shared<DashboardContainer>(DashboardContainer::Dependencies{
            .appContainer = *this,
            .main = mainScheduler(),
            .classPlayer = classPlayers(),
            .connectSection = [this]() -> std::unique_ptr<VexloConnections::ConnectSectionModel> {
                // Resolved when a dashboard screen is made, not here, so creating the dashboard's
                // container does not create the connections' one. A null at either step means a
                // dashboard without a banner.
                const auto connections = getConnectionsContainer();
                return connections ? connections->getConnectSection() : nullptr;
            }});
    });
}

DashboardContainer::DashboardContainer(Dependencies dependencies)
    : m_appContainer(&dependencies.appContainer), m_main(&dependencies.main),
      m_classPlayer(std::move(dependencies.classPlayer)), m_connectSection(std::move(dependencies.connectSection))
{}

// Each call makes a separate view model with a class player of its own, or with none when the
// player factory is empty. The use-case callbacks refer to the container without keeping it alive,
// so the view model must not outlive it.
std::shared_ptr<VexloDashboard::DashboardViewModel> DashboardContainer::getDashboardViewModel()
{
    auto& container = *m_appContainer;
    // One service for the view model's life: it holds the downloads it runs.
    auto instructors = container.getInstructorService();
    // The table is loaded once here and copied into the callback, so looking up a text does not
    // load it again.
    const auto strings = VexloDezedozUI::stringTable(QStringLiteral(":/VexloDashboard/strings/en.json"));
    return VexloDashboard::DashboardViewModel::make(
        {.user = container.user(),
         .localized = [strings](std::string_view key) { return strings.localized(key); },
         .backgroundContext = container.backgroundContext(),
         .mainContext = container.getMainObjectContext(),
         .managerStates = &container.managerStates(),
         .managerAnalyticsService = &container.managerAnalyticsService(),
         .getWeekMediaItem = [&container]() -> std::shared_ptr<VexloUseCases::GetWeekMediaItem> {
             // This and the three callbacks after it fetch the use cases at the time of the call
             // and answer null when there are none, so the view model has to accept a missing use
             // case.
             const auto useCases = mediaItemUseCases(container);
             return useCases ? useCases->getGetWeekMediaItemUseCase() : nullptr;
         },
         .getDetailMediaItem = [&container]() -> std::shared_ptr<VexloUseCases::GetDetailMediaItem> {
             const auto useCases = mediaItemUseCases(container);
             return useCases ? useCases->getGetDetailMediaItemUseCase() : nullptr;
         },
         .getRandomClass = [&container]() -> std::shared_ptr<VexloUseCases::GetRandomClass> {
             const auto useCases = mediaItemUseCases(container);
             return useCases ? useCases->getGetRandomClassUseCase() : nullptr;
         },
         .getLastActivities = [&container]() -> std::shared_ptr<VexloUseCases::GetLastActivities> {
             const auto useCases = activityUseCases(container);
             return useCases ? useCases->getGetLastActivitiesUseCase() : nullptr;
         },
         .player = m_classPlayer ? m_classPlayer() : nullptr,
         .askInstructor =
             [instructors](const Foundation::Uuid& uuid) {
                 // Not stored: the service downloads every instructor; the card's watch finds it.
                 instructors->getInstructor(uuid, [](const auto&) {});
             }},
        *m_main);
}

// The order matters: the list and the pictures are made first, the callbacks then take raw or
// guarded pointers to them, and only afterwards does ownership move into the pieces and on to the
// screen model.
std::unique_ptr<VexloDashboard::DashboardScreenModel>
DashboardContainer::getDashboardScreen(OpenClass openClass, OpenActivity openActivity,
                                       std::function<void()> goToListOfClass)
{
    auto& container = *m_appContainer;
    auto suggestions = std::make_unique<VexloCatalogue::ClassListModel>();
    auto pictures = std::make_unique<VexloCatalogue::ClassPictures>(
        [&container](const VexloContainer::Uuid& uuid) { return container.getDownloadPhoto(uuid); },
        container.backgroundContext(), picturesKept);
    // `suggestions` and `pictures` start as null because the members are initialised in order:
    // moving the unique_ptrs in here would empty them before the later callbacks call get() on
    // them.
    VexloDashboard::DashboardScreenModel::Pieces pieces{
        .suggestions = nullptr,
        .showSuggestions =
            [list = suggestions.get()](const std::vector<std::shared_ptr<VexloContainer::MediaItem>>& items) {
                // The raw pointer stays valid after the move below, since moving a unique_ptr
                // leaves the list at the same address. It is good only while the list lives.
                list->setResults(items, std::nullopt);
            },
        .makeLastActivities =
            [&container, &main = *m_main, goToListOfClass = std::move(goToListOfClass)](OpenActivity select) {
                // Runs when the screen model asks for the last activities, so the rider's id and
                // contexts are read then. `select` belongs to one call and is moved;
                // `goToListOfClass` is copied, so that the factory can be called again. The
                // activity use cases are reached through a weak reference to the container.
                return std::make_unique<VexloHistory::LastActivitiesScreenModel>(
                    VexloHistory::LastActivitiesViewModel::make(
                        {.userId = container.id(),
                         .mainContext = container.getMainObjectContext(),
                         .backgroundContext = container.backgroundContext(),
                         .getActivityUseCases = Reactive::whileAlive(container.weak_from_this(), &activityUseCases),
                         .deletedActivities = &container.deletedActivities()},
                        main),
                    std::move(select), goToListOfClass, main);
            },
        .pictures = nullptr,
        .loadAvatar =
            // One service for the screen's life: it holds the downloads it runs.
        [service = container.getInstructorService(),
         pictures = QPointer(pictures.get())](const VexloContainer::Instructor& instructor) {
            // The QPointer turns null when the pictures are destroyed, so a late avatar request
            // does nothing.
            if (pictures) {
                pictures->loadAvatar(*service, instructor);
            }
        },
        .connectSection = m_connectSection ? m_connectSection() : nullptr};
    // Moved in only now that the callbacks hold their pointers.
    pieces.suggestions = std::move(suggestions);
    pieces.pictures = std::move(pictures);
    return std::make_unique<VexloDashboard::DashboardScreenModel>(
        getDashboardViewModel(), container.weekMinutesService(), std::move(pieces), std::move(openClass),
        std::move(openActivity), *m_main);
}

} // namespace VexloContainers
