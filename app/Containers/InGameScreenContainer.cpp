/*
 * Builds the loading screen of a ride and, through it, the ride's own screen. `getLoadPlayer`
 * obtains a workout container from the factory, then fills a `LoadPlayerModel` with the class
 * picture source, a hand-back object and a function that makes the ride's screen on demand. That
 * function calls `getInGameView`, which gives the one view model to the stage, HUD, session, menu
 * and debug models. The loading screen and the stage share the same hand-back object, through
 * which the workout is closed and the summary is requested.
 */
#include "Containers/InGameScreenContainer.h"

#include <string>
#include <utility>

#include <QPointer>

#include "Analytics/ManagerAnalyticsService.h"
#include "Containers/AppContext.h"
#include "Containers/InGameContainerFactory.h"
#include "Domain/DownloadPhoto.h"
#include "Domain/InstructorService.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloPlayer/MediaPlatform.h"
#include "Workout/DisplaySleepInhibitor.h"
#include "Workout/InGameViewModel.h"

namespace VexloContainers {
namespace {

// `__FILE__` and `__func__` expand inside this helper, so each message is marked with the helper's
// own name and its text has to tell where it came from.
void log(const std::string& text)
{
    LogCentral::Logger::info(text, __FILE__, __func__, LogCentral::GenericLogIdentifier);
}

/// The program's side of a ride's end, over the application context and the rider's container
/// (held weakly: a ride that ends after the session hands nothing back).
class AppContextHandBack final : public VexloWorkoutScreen::WorkoutHandBack {
public:
    // The application context is kept by reference and must outlive this object. The object
    // context is shared, so it stays available for reading the saved activity.
    AppContextHandBack(AppContext& appContext, std::weak_ptr<AppContainer> appContainer,
                       std::shared_ptr<VexloContainer::ObjectContext> context)
        : m_appContext(appContext), m_appContainer(std::move(appContainer)), m_context(std::move(context))
    {}

    void closeWorkout() override
    {
        log("Workout closed");
        // The workout is closed only if the rider's container still exists; otherwise the log
        // entry is all that happens.
        if (const auto container = m_appContainer.lock()) {
            container->closeWorkout();
        }
    }
    void showSummary(VexloContainer::ObjectID activity) override
    {
        log("Summary of activity " + std::to_string(activity.row));
        std::shared_ptr<VexloContainer::Activity> record;
        // A missing context, a failed lookup and a stored object that is not an `Activity` all
        // leave `record` null, so the single test below covers the three cases.
        if (m_context) {
            if (auto stored = m_context->existingObject(activity)) {
                record = std::dynamic_pointer_cast<VexloContainer::Activity>(*stored);
            }
        }
        if (!record) {
            log("The saved activity cannot be read: no summary");
            return;
        }
        using Details = VexloAnalytics::ManagerAnalyticsService::Constants::ActivityDetails;
        m_appContext.showSummary = VexloComponents::ActivityAndAnalytics{
            .selected = std::move(record), .analytics = {{Details::context, std::string(Details::activitySummary)}}};
    }
    void clearTimedEvents() override { m_appContext.managerAnalyticsService().clearTimedEvents(); }

private:
    AppContext& m_appContext;
    std::weak_ptr<AppContainer> m_appContainer;
    /// The main queue's context, where the recorder saved the activity.
    std::shared_ptr<VexloContainer::ObjectContext> m_context;
};

/// The instructor's name as the store holds them (the start-up downloads every instructor).
QString instructorName(const AppContainer& appContainer, const VexloContainer::MediaItem& item)
{
    const auto context = appContainer.getMainObjectContext();
    if (!context) {
        return {};
    }
    const auto found = context->fetch(VexloContainer::Instructor::fetchRequest(item.instructor()));
    // A failed fetch, an empty result and a null first entry all count as an unknown instructor
    // and give an empty name. The order matters, since `front()` must not be called on an empty
    // result.
    if (!found || found->empty() || !found->front()) {
        return {};
    }
    return QString::fromStdString(found->front()->name());
}

/// The instructor's picture on the loading screen's chip, once the instructors' service has it.
void showInstructorAvatar(const AppContainer& appContainer, const VexloContainer::MediaItem& item,
                          VexloWorkoutScreen::LoadPlayerModel& model)
{
    const auto context = appContainer.getMainObjectContext();
    const auto service = appContainer.getInstructorService();
    // The context is needed to find the instructor and the service to load the picture; if either
    // is missing, the model is left as it was.
    if (!context || !service) {
        return;
    }
    const auto found = context->fetch(VexloContainer::Instructor::fetchRequest(item.instructor()));
    if (!found || found->empty() || !found->front()) {
        return;
    }
    service->downloadAvatar(
        *found->front(), "logo",
        [shown = QPointer<VexloWorkoutScreen::LoadPlayerModel>(&model)](const VexloDomain::Picture& picture) {
            // The picture may arrive after the loading screen has been destroyed. `QPointer` turns
            // null when its object is deleted, so a late picture is dropped.
            if (shown) {
                shown->setInstructorAvatar(picture);
            }
        });
    // `service` is a local handle that ends with this function, so the model is given it once the
    // download has been requested.
    model.keepInstructorAvatarSource(service);
}

} // namespace

std::shared_ptr<InGameScreenContainer> AppContainer::getInGameScreenContainer()
{
    // The workout factory is requested inside the lambda, so it is looked up only when this
    // container is actually being made.
    return keep(m_inGameScreenContainer, [this] {
        return std::make_shared<InGameScreenContainer>(InGameScreenContainer::Dependencies{
            .appContainer = *this, .main = mainScheduler(), .factory = getInGameContainerFactory()});
    });
}

InGameScreenContainer::InGameScreenContainer(Dependencies dependencies)
    : m_appContainer(&dependencies.appContainer), m_main(&dependencies.main), m_factory(std::move(dependencies.factory))
{}

InGameScreenContainer::~InGameScreenContainer() = default;

VexloWorkout::InGamePlatform InGameScreenContainer::platform(VexloPlayer::Rect screenFrame)
{
    // The media platform and the sleep inhibitor are made on first use and reused by later rides;
    // only `screenFrame` changes from call to call. As the test is for null, a maker that returned
    // nothing is tried again next time.
    if (!m_mediaPlatform) {
        m_mediaPlatform = VexloPlayer::makeQtMediaPlatform();
    }
    if (!m_displaySleepInhibitor) {
        m_displaySleepInhibitor = VexloWorkout::DisplaySleepInhibitor::makeScreenSaver("VexloDezedoz");
    }
    return {.main = m_main,
            .mediaPlatform = m_mediaPlatform,
            .screenFrame = screenFrame,
            .displaySleepInhibitor = m_displaySleepInhibitor};
}

std::shared_ptr<VexloWorkoutScreen::WorkoutHandBack> InGameScreenContainer::handBack() const
{
    // Each call makes a new object with the main context fetched at that moment. The rider's
    // container goes in as a weak pointer, so a hand-back still held by a screen does not keep it
    // alive.
    return std::make_shared<AppContextHandBack>(m_appContainer->appContext(), m_appContainer->weak_from_this(),
                                                m_appContainer->getMainObjectContext());
}

std::unique_ptr<VexloWorkoutScreen::LoadPlayerModel>
InGameScreenContainer::getLoadPlayer(const VexloComponents::MediaItemAndAnalytics& item, VexloPlayer::Rect screenFrame)
{
    // Supplies this container's own platform and hand-back; the longer overload takes both from
    // its caller, and there the parameter `handBack` hides the method of that name.
    return getLoadPlayer(item, platform(screenFrame), handBack());
}

std::unique_ptr<VexloWorkoutScreen::LoadPlayerModel>
InGameScreenContainer::getLoadPlayer(const VexloComponents::MediaItemAndAnalytics& item,
                                     const VexloWorkout::InGamePlatform& platform,
                                     std::shared_ptr<VexloWorkoutScreen::WorkoutHandBack> handBack)
{
    auto& appContainer = *m_appContainer;
    // The scheduler is taken from `platform` and not from `m_main`, so whoever supplies the
    // platform also chooses where the models run. `platform.main` must not be null.
    auto& main = *platform.main;
    auto made = m_factory->createInGameContainer(item, platform);
    if (!made) {
        log("The class cannot be ridden: " + made.error().message);
        // The shell hears of it on a later turn: this runs inside the shell's own opening.
        main.schedule([weak = appContainer.weak_from_this()] {
            // The container may have gone by the time this turn runs, so the weak pointer is
            // checked then and not when the task is queued.
            if (const auto container = weak.lock()) {
                container->closeWorkout();
            }
        });
        return nullptr;
    }
    const std::shared_ptr<VexloWorkout::InGameContainer> workout = *made;
    // Kept as a local because it is needed both for the download object and, by value, in
    // `fetchImage`, which therefore does not depend on `item` staying alive.
    const auto classUuid = item.selected->uuid();
    std::shared_ptr<VexloDomain::DownloadPhoto> photo;
    // Without a client there is no fetcher, so `photo` stays null and is passed on that way; the
    // loading screen is still made.
    if (const auto& client = appContainer.client()) {
        photo = std::make_shared<VexloDomain::DownloadPhoto>(classUuid, client->fetcher(), main);
    }
    // `makeScreen` captures the scheduler by reference, so the scheduler must outlive the model.
    // It reaches the workout through a weak pointer, leaving `.inGameContainer` as the owning
    // handle among these parts. The hand-back is copied as a shared pointer, so the loading screen
    // and the ride's screen talk to the same object.
    auto model = std::make_unique<VexloWorkoutScreen::LoadPlayerModel>(
        main, VexloWorkoutScreen::LoadPlayerParts{
                  .inGameContainer = workout,
                  .downloadImage = std::move(photo),
                  .fetchImage =
                      [classUuid, background = appContainer.backgroundContext()](VexloDomain::DownloadPhoto& download) {
                          download.fetch(classUuid, background, VexloDomain::DownloadPhoto::SizeImage::small);
                      },
                  .makeScreen = Reactive::whileAlive(
                      std::weak_ptr<VexloWorkout::InGameContainer>(workout),
                      [&main, handBack](VexloWorkout::InGameContainer& container)
                          -> std::unique_ptr<VexloWorkoutScreen::InGameScreenModel> {
                          // The view model is fetched when the ride's screen is asked for, not
                          // when the loading screen is built. If there is none by then, no screen
                          // is made.
                          const auto viewModel = container.getViewModel();
                          if (!viewModel) {
                              return nullptr;
                          }
                          // A missing class item does not prevent the screen: the polyline and the
                          // title simply become empty strings.
                          const auto& classItem = container.mediaItem();
                          return getInGameView(main,
                                               {.viewModel = viewModel,
                                                .infoblocksController = viewModel->infoblocksController(),
                                                .inGameDeviceController = viewModel->inGameDeviceController(),
                                                .polyline = classItem ? classItem->polyLineGrpah() : std::string(),
                                                .classTitle = classItem ? classItem->title() : std::string(),
                                                .handBack = handBack,
                                                .style = VexloWorkoutScreen::StyleIngameComponents::big});
                      }),
                  .handBack = handBack});
    // Both steps act on the finished model. The name is set at once from the store, while the
    // picture comes through a callback that may run later.
    model->setInstructorName(instructorName(appContainer, *item.selected));
    showInstructorAvatar(appContainer, *item.selected, *model);
    return model;
}

// The order of the moves matters here. The view model and the device controller are needed by
// several models, so they are passed without moving and given up only in the final statement. The
// hand-back and the infoblocks controller each have a single taker and are moved straight away.
std::unique_ptr<VexloWorkoutScreen::InGameScreenModel>
InGameScreenContainer::getInGameView(Dispatch::Scheduler& main, VexloWorkoutScreen::InGameScreenParts parts)
{
    using namespace VexloWorkoutScreen;
    auto stage = std::make_unique<InGameStage>(main, parts.viewModel, std::move(parts.handBack));
    auto hud = std::make_unique<InGameHudModel>(main, parts.viewModel, std::move(parts.infoblocksController),
                                                parts.polyline, parts.style);
    auto session = std::make_unique<InGameSessionModel>(main, parts.viewModel);
    auto menu = std::make_unique<MenuInGameHudModel>(main, parts.viewModel, parts.inGameDeviceController,
                                                     QString::fromStdString(parts.classTitle));
    auto debugHud = std::make_unique<DebugHudModel>(main, parts.viewModel, parts.inGameDeviceController);
    // The five models are handed over as unique pointers, so from here on the screen model decides
    // how long they live.
    return std::make_unique<InGameScreenModel>(
        main, InGameScreenModel::Parts{.stage = std::move(stage),
                                       .hud = std::move(hud),
                                       .session = std::move(session),
                                       .menu = std::move(menu),
                                       .debugHud = std::move(debugHud),
                                       .viewModel = std::move(parts.viewModel),
                                       .inGameDeviceController = std::move(parts.inGameDeviceController)});
}

} // namespace VexloContainers
