#include "WorkoutHost.h"

#include <memory>
#include <utility>

#include <QtQml/qqmlextensionplugin.h>

#include "Analytics/ManagerAnalyticsService.h"
#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Containers/InGameContainerFactory.h"
#include "Dispatch/DispatchQueue.h"
#include "Domain/DownloadPhoto.h"
#include "LoadPlayerModel.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloPlayer/MediaPlatform.h"
#include "Workout/DisplaySleepInhibitor.h"

// The workout screen's QML module is linked statically.
Q_IMPORT_QML_PLUGIN(VexloWorkoutScreenPlugin)

namespace VexloShell {
namespace {

void log(const std::string& text)
{
    LogCentral::Logger::info(text, __FILE__, __func__, LogCentral::GenericLogIdentifier);
}

/// The program's side of a ride's end: leaving clears the class to play (the shell removes the
/// workout); the saved activity goes to the application context as the summary to show.
class ProgramHandBack final : public VexloWorkoutScreen::WorkoutHandBack {
public:
    ProgramHandBack(VexloContainers::AppContext& appContext, std::shared_ptr<VexloContainer::ObjectContext> context)
        : m_appContext(appContext), m_context(std::move(context))
    {}

    void closeWorkout() override
    {
        log("Workout closed");
        m_appContext.itemSelectedToplay = std::nullopt;
    }
    void showSummary(VexloContainer::ObjectID activity) override
    {
        log("Summary of activity " + std::to_string(activity.row));
        std::shared_ptr<VexloContainer::Activity> record;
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
    VexloContainers::AppContext& m_appContext;
    /// The main queue's context, where the recorder saved the activity.
    std::shared_ptr<VexloContainer::ObjectContext> m_context;
};

/// What every workout of the process shares: the video platform and the screen-saver inhibitor.
VexloWorkout::InGamePlatform programPlatform()
{
    static const auto media = VexloPlayer::makeQtMediaPlatform();
    static const auto sleep = VexloWorkout::DisplaySleepInhibitor::makeScreenSaver("VexloDezedoz");
    return {.main = &Dispatch::DispatchQueue::main(),
            .mediaPlatform = media,
            .screenFrame = VexloPlayer::Rect{0, 0, 1600, 900},
            .displaySleepInhibitor = sleep};
}

std::unique_ptr<QObject> makeLoadPlayer(VexloContainers::AppContainer& container,
                                        const VexloCatalogue::MediaItemAndAnalytics& item)
{
    auto& main = Dispatch::DispatchQueue::main();
    auto& appContext = container.appContext();
    auto made = VexloContainers::InGameContainerFactory::createInGameContainer(container, item, programPlatform());
    if (!made) {
        log("The class cannot be ridden: " + made.error().message);
        // The choice goes on a later turn: this runs inside its own announcement.
        main.schedule([&appContext] { appContext.itemSelectedToplay = std::nullopt; });
        return nullptr;
    }
    const auto classUuid = item.selected->uuid();
    auto photo = std::make_shared<VexloDomain::DownloadPhoto>(classUuid, container.client()->fetcher(), main);
    auto model = std::make_unique<VexloWorkoutScreen::LoadPlayerModel>(
        main, VexloWorkoutScreen::LoadPlayerParts{
                  .inGameContainer = *made,
                  .downloadImage = std::move(photo),
                  .fetchImage =
                      [classUuid, background = container.backgroundContext()](VexloDomain::DownloadPhoto& download) {
                          download.fetch(classUuid, background, VexloDomain::DownloadPhoto::SizeImage::small);
                      },
                  .handBack = std::make_shared<ProgramHandBack>(appContext, container.getMainObjectContext())});
    // The instructor as the store holds them (the start-up downloads every instructor).
    if (const auto context = container.getMainObjectContext()) {
        const auto found = context->fetch(VexloContainer::Instructor::fetchRequest(item.selected->instructor()));
        if (found && !found->empty() && found->front()) {
            model->setInstructorName(QString::fromStdString(found->front()->name()));
        }
    }
    return model;
}

} // namespace

InGameHost workoutHost()
{
    return {QUrl(QStringLiteral("qrc:/VexloWorkoutScreen/qml/LoadPlayer.qml")), makeLoadPlayer};
}

} // namespace VexloShell
