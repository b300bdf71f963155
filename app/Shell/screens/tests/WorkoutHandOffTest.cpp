/*
 * Drives the signed-in shell through a workout on virtual time: choosing a class swaps the main
 * bar for a loading screen, a scripted video becomes ready or does not, and the end of the ride
 * brings the main bar back. The fixture builds the rider, the application container and the shell
 * model; the host callback it hands to the shell builds the loading screen and records the
 * workout. A close runs from the workout screens through the hand-back to the container, and the
 * tests then compare the shell's state. Two further tests check the loading model on its own and
 * its bar arithmetic.
 */
#include <chrono>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Containers/Deeplinker.h"
#include "Containers/InGameContainerFactory.h"
#include "Containers/InGameScreenContainer.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Domain/DownloadPhoto.h"
#include "InGameScreenModel.h"
#include "LoadPlayerModel.h"
#include "NormalAppScreenModel.h"
#include "TestSupport/WaitOnQueue.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"
#include "VexloPlayer/FakeMediaPlatform.h"
#include "Workout/DisplaySleepInhibitor.h"
#include "Workout/InGameContainer.h"
#include "Workout/PlayerController.h"
#include "support/ContextFixture.h"
#include "support/RideableClass.h"

namespace VexloShell {
namespace {

using namespace std::chrono_literals;
using AppStates = NormalAppScreenModel::AppState;
using VexloWorkoutScreen::LoadPlayerModel;

/// Leaving the workout tells the shell through the rider's container, as the program's hand-back
/// does.
class ClearingHandBack final : public VexloWorkoutScreen::WorkoutHandBack {
public:
    explicit ClearingHandBack(VexloContainers::AppContainer& container) : m_container(container) {}
    void closeWorkout() override
    {
        // Counted before the container closes, so whatever the close sets off already sees the new
        // count.
        ++closes;
        m_container.closeWorkout();
    }
    void showSummary(VexloContainer::ObjectID) override { ++summaries; }
    void clearTimedEvents() override {}

    int closes = 0;
    int summaries = 0;

private:
    // Not owned. The fixture declares its container pointer before the hand-back, so the container
    // is still held when the hand-back member goes.
    VexloContainers::AppContainer& m_container;
};

/// Counts what the ride asks of the display.
class CountingInhibitor final : public VexloWorkout::DisplaySleepInhibitor {
public:
    void inhibit(const std::string&) override { ++held; }
    void uninhibit() override { --held; }
    // A balance rather than a total: it is back at 0 once the inhibits and releases match, and a
    // release too many would show as -1.
    int held = 0;
};

/// The signed-in shell over a rider's container whose workouts play on a scripted video.
class WorkoutHandOffTest : public ::testing::Test {
protected:
    // The order matters: the rider is saved before the container is made for them, the hand-back
    // needs that container, and the shell comes last because it takes the container and the host.
    WorkoutHandOffTest()
    {
        fixture.signIn();
        // A complete profile: the start-up ends on the main bar.
        auto rider = fixture.rider("rider@vexlo.test");
        rider->setRisksAccepted(true);
        rider->setWeight(72'000);
        rider->setFcMax(190);
        rider->setFtp(250);
        rider->setBirthDate(631'152'000'000);
        rider->setHoursTraining(1);
        // EXPECT, since a fatal ASSERT returns from its function and so cannot be used in a
        // constructor.
        EXPECT_TRUE(fixture.context->mainObjectContext()->save().has_value());
        app = fixture.context->createAppContainerIfNeeded(rider);
        handBack = std::make_shared<ClearingHandBack>(*app);
        InGameHost host{
            QUrl(QStringLiteral("qrc:/LoadPlayer.qml")),
            [this](VexloContainers::AppContainer& container, const VexloComponents::MediaItemAndAnalytics& item,
                   FullScreenPresenter&) -> std::unique_ptr<QObject> {
                // Counts how often the shell asks for a workout screen, which is how a test tells
                // a refused second choice from a rebuilt screen.
                ++built;
                auto made = container.getInGameScreenContainer()->getLoadPlayer(item, inGamePlatform(), handBack);
                // A second owner of the workout, so a test can still ask whether it stopped after
                // the application container has dropped it.
                workout = container.getInGameContainerFactory()->inGameContainer();
                return made;
            }};
        shell = std::make_unique<NormalAppScreenModel>(app, deeplinker, fixture.scheduler, std::vector<MainBarRow>{},
                                                       std::move(host));
        fixture.run();
    }
    // The body runs while the members still exist: the shell goes first, then the workout it was
    // showing, and after that the queues are drained.
    ~WorkoutHandOffTest() override
    {
        shell.reset();
        app->removeInGameContainer();
        // The ride's last store work (its save and finish event) ends before the store goes.
        for (int turn = 0; turn < 3; ++turn) {
            // Work can hop from the main queue to the store's queue and back, so one pass is not
            // enough. Each turn runs the main side, then waits for an empty task on the store's
            // queue, behind which earlier work has finished.
            fixture.run();
            TestSupport::waitOnQueue(*fixture.context->backgroundContext(), [] {});
        }
        fixture.run();
    }

    // Zero blocks gives the class that cannot be ridden; the other tests pass 1 or 2.
    VexloComponents::MediaItemAndAnalytics classWith(int blocks, std::uint8_t seed)
    {
        return VexloContainers::testing::rideableClass(fixture.context->mainObjectContext(), blocks, seed);
    }

    // Null both when the shell shows no workout and when its screen is of another type. The shell
    // owns the object, so look it up again after a close instead of keeping the pointer.
    [[nodiscard]] LoadPlayerModel* loadPlayer() const { return qobject_cast<LoadPlayerModel*>(shell->workoutScreen()); }
    void advance(Dispatch::Duration duration)
    {
        fixture.scheduler.advance(duration);
        fixture.run();
    }
    /// The video's first frame: the readiness watch reports it 5 s later.
    void videoReady()
    {
        platform->lastDrawingLayer()->setReadyForDisplay(true);
        advance(VexloWorkout::PlayerController::readinessDelay);
    }

    // Declared first so that it is destroyed last: the shell and the workout use its scheduler and
    // context.
    VexloContainers::testing::ContextFixture fixture;
    std::shared_ptr<VexloContainers::AppContainer> app;
    std::shared_ptr<VexloPlayer::FakeMediaPlatform> platform = VexloPlayer::FakeMediaPlatform::make();
    std::shared_ptr<CountingInhibitor> inhibitor = std::make_shared<CountingInhibitor>();
    // The value is made anew per call, but it points at the same scheduler, platform and
    // inhibitor, so the tests observe the very objects the workout uses.
    VexloWorkout::InGamePlatform inGamePlatform() { return {&fixture.scheduler, platform, {}, inhibitor}; }
    std::shared_ptr<ClearingHandBack> handBack;
    VexloContainers::Deeplinker deeplinker;
    std::unique_ptr<NormalAppScreenModel> shell;
    std::shared_ptr<VexloWorkout::InGameContainer> workout;
    int built = 0;
};

TEST_F(WorkoutHandOffTest, AChosenClassLoadsThenRidesAndItsEndReturnsToTheMainBarWithTheWorkoutStopped)
{
    shell->viewModel().finishStartApp(app->user());
    ASSERT_EQ(shell->appState(), AppStates::LoadApp);
    // The host callback waits for a choice; finishing the start-up alone does not call it.
    EXPECT_EQ(built, 0) << "no class is chosen at the start";

    app->playClass(classWith(2, 21));
    ASSERT_EQ(shell->appState(), AppStates::InGame) << "the choice replaces the main bar in the same turn";
    EXPECT_FALSE(shell->showsMainBar());
    ASSERT_NE(loadPlayer(), nullptr);
    EXPECT_EQ(loadPlayer()->title(), "Endurance Ride");
    ASSERT_NE(app->inGameContainer(), nullptr) << "the application container keeps the workout";

    // Loading: the watch starts with the loading layer; a first "not ready" changes nothing.
    loadPlayer()->loadingAppeared();
    platform->lastDrawingLayer()->setReadyForDisplay(false);
    advance(VexloWorkout::PlayerController::readinessDelay);
    EXPECT_FALSE(loadPlayer()->isReady());
    EXPECT_EQ(loadPlayer()->screen(), nullptr);
    videoReady();
    ASSERT_TRUE(loadPlayer()->isReady());
    // Kept as a plain pointer to compare later: the same address after the second choice shows
    // that the screen was not rebuilt.
    auto* screen = loadPlayer()->screen();
    ASSERT_NE(screen, nullptr) << "the workout screen replaces the loading layer";
    // One second past the whole timeout, so a watch still running would have raised its error by
    // now.
    advance(VexloWorkout::PlayerController::readinessTimeout + 1s);
    EXPECT_FALSE(loadPlayer()->errorNotLoad()) << "the watch ended with the loading layer";

    // A second choice while riding keeps the running workout.
    app->playClass(classWith(1, 22));
    EXPECT_EQ(built, 1);
    EXPECT_EQ(loadPlayer()->screen(), screen);

    // The ride: countdown, a few seconds, the video's end saves and hands the ride back.
    screen->countDownAppeared();
    // Long enough for the countdown to be over, as the stage checked next shows.
    advance(6s);
    EXPECT_EQ(screen->stage(), VexloWorkoutScreen::InGameScreenModel::Stage::Ride);
    advance(10s);
    platform->lastPlayer()->playToEnd();
    advance(5s);
    // The save runs on the store's own queue; the close follows on the main queue.
    ASSERT_TRUE(fixture.runUntil([this] { return handBack->closes > 0; }));
    // Extra time after the first close, so that a repeated close or summary would be counted
    // before the exact numbers are checked.
    advance(2s);
    EXPECT_EQ(handBack->closes, 1);
    EXPECT_EQ(handBack->summaries, 1) << "the saved ride's summary follows the close";
    EXPECT_EQ(shell->appState(), AppStates::LoadApp) << "the end returns to the main bar";
    EXPECT_TRUE(shell->showsMainBar());
    EXPECT_EQ(shell->workoutScreen(), nullptr);
    EXPECT_EQ(app->inGameContainer(), nullptr) << "the running workout is released";
    // The test's own reference, taken in the host callback; the application container's is already
    // null here.
    ASSERT_NE(workout, nullptr);
    EXPECT_TRUE(workout->isStopped());
    EXPECT_EQ(inhibitor->held, 0) << "the display may sleep again";
}

TEST_F(WorkoutHandOffTest, AVideoThatDoesNotLoadRaisesTheAlertWhoseButtonEndsTheWorkout)
{
    shell->viewModel().finishStartApp(app->user());
    app->playClass(classWith(1, 23));
    ASSERT_NE(loadPlayer(), nullptr);
    loadPlayer()->loadingAppeared();
    // The delay, the timeout and one second more, with no readiness reported by the layer, take
    // the watch past its limit.
    advance(VexloWorkout::PlayerController::readinessDelay + VexloWorkout::PlayerController::readinessTimeout + 1s);
    ASSERT_TRUE(loadPlayer()->errorNotLoad());
    EXPECT_EQ(loadPlayer()->screen(), nullptr);

    // The standard alert: its one button, "Close", ends the workout.
    auto* alerts = loadPlayer()->alerts();
    ASSERT_TRUE(alerts->presented());
    EXPECT_EQ(alerts->titleKey(), "DETAIL.CLASS.ERROR.NOLOADVIDEO.TITLE");
    EXPECT_EQ(alerts->messageKey(), "DETAIL.CLASS.ERROR.NOLOADVIDEO.MSG");
    // Fatal on a mismatch, because the next line indexes the first button.
    ASSERT_EQ(alerts->buttons().size(), 1);
    EXPECT_EQ(alerts->buttons()[0].label, "Close");
    // Takes the alert's id and the button's index. The state is checked right after it, without
    // running the scheduler, so the press must close the workout within the call.
    alerts->press(alerts->alertId(), 0);
    EXPECT_EQ(shell->appState(), AppStates::LoadApp);
    EXPECT_EQ(app->inGameContainer(), nullptr);
    EXPECT_TRUE(workout->isStopped());
}

TEST_F(WorkoutHandOffTest, AClassThatCannotBeRiddenOrAClosedWorkoutLeavesTheShellWhereItIs)
{
    // The main bar from the start: a workout's close leaves it there.
    app->closeWorkout();
    // The start-up was not finished by hand here: the shell already stands at this state once the
    // fixture is built.
    EXPECT_EQ(shell->appState(), AppStates::LoadApp);

    // A class without blocks: no workout is kept and the shell does not move.
    app->playClass(classWith(0, 24));
    EXPECT_EQ(shell->appState(), AppStates::LoadApp);
    EXPECT_EQ(app->inGameContainer(), nullptr);
}

TEST_F(WorkoutHandOffTest, TheStartUpEndingDuringAWorkoutLeavesTheWorkoutOnScreen)
{
    app->playClass(classWith(1, 25));
    ASSERT_EQ(shell->appState(), AppStates::InGame);
    // The reverse of the usual order. Finishing the start-up leads to the main bar, which must not
    // take the place of a workout already showing.
    shell->viewModel().finishStartApp(app->user());
    EXPECT_EQ(shell->appState(), AppStates::InGame);
    app->closeWorkout();
    // The close still finds its way to the main bar, although the start-up ended while the workout
    // was on screen.
    EXPECT_EQ(shell->appState(), AppStates::LoadApp);
}

TEST(LoadPlayerModelTest, ThePictureShowsWhileLoadingAndAWorkoutWithoutVideoRaisesTheAlert)
{
    Dispatch::VirtualTimeScheduler main;
    auto photo = std::make_shared<VexloDomain::DownloadPhoto>(VexloContainer::Uuid{}, nullptr, main);
    int fetches = 0;
    // With no workout container there is no video to watch, so the error is raised as soon as the
    // loading layer appears and no time has to pass.
    LoadPlayerModel model(main, {.inGameContainer = nullptr,
                                 .downloadImage = photo,
                                 .fetchImage = [&fetches](VexloDomain::DownloadPhoto&) { ++fetches; },
                                 .makeScreen = {},
                                 .handBack = nullptr});
    EXPECT_EQ(fetches, 0) << "nothing starts before the loading layer shows";
    model.loadingAppeared();
    EXPECT_EQ(fetches, 1);
    EXPECT_TRUE(model.errorNotLoad()) << "no video to wait for: the alert ends the workout";
    EXPECT_TRUE(model.alerts()->presented());
    EXPECT_TRUE(model.picture().isEmpty()) << "no picture: its place stays empty";

    // The length is given because the text holds zero bytes: 8 bytes, 3 zeros, a carriage return
    // and the 4 letters make 16. Without it the string would end after the first 8.
    const std::string png("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    photo->image = png;
    EXPECT_TRUE(model.picture().toString().startsWith("data:image/png;base64,"))
        << model.picture().toString().toStdString();

    // Gone with the loading layer: a later picture is not shown.
    const auto shown = model.picture();
    model.loadingDisappeared();
    // Four bytes and the six characters of " later" make 10. The picture must stay the PNG
    // captured before the layer went.
    photo->image = std::string("\xff\xd8\xff\xe0 later", 10);
    EXPECT_EQ(model.picture(), shown);
    // Dismissed without its button (Escape): the flag goes back and nothing is handed back.
    model.alerts()->dismiss(model.alerts()->alertId());
    EXPECT_FALSE(model.errorNotLoad());
    EXPECT_FALSE(model.alerts()->presented());
    // The flag drives the alert in both directions: setting it presents the alert, clearing it
    // dismisses the alert without a button press.
    model.setErrorNotLoad(true);
    EXPECT_TRUE(model.alerts()->presented()) << "raised again";
    model.setErrorNotLoad(false);
    EXPECT_FALSE(model.alerts()->presented()) << "taken back with the flag";
    model.closeAction(); // without a hand-back: nothing to hand to
}

TEST(LoadPlayerBarsTest, OneBarPerFivePointsEachATenthOfASecondBehind)
{
    struct Case {
        double width;
        int bars;
    };
    // The quotient by 5 is rounded down: 4.99 / 5 gives 0 and 102.5 / 5 = 20.5 gives 20. Negative
    // widths count as 0, and so does NaN, whose conversion to an integer is undefined in C++ and
    // cannot be left to a cast.
    for (const auto& c : {Case{-1, 0}, Case{0, 0}, Case{4, 0}, Case{4.99, 0}, Case{5, 1}, Case{100, 20},
                          Case{102.5, 20}, Case{std::numeric_limits<double>::quiet_NaN(), 0}}) {
        SCOPED_TRACE(c.width);
        EXPECT_EQ(LoadPlayerModel::barCount(c.width), c.bars);
    }
    EXPECT_EQ(LoadPlayerModel::barDelay(0), 0);
    // In milliseconds: bar 7 starts 7 x 100 = 700 after the first.
    EXPECT_EQ(LoadPlayerModel::barDelay(7), 700);
}

} // namespace
} // namespace VexloShell
