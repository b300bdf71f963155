/*
 * Drives the in-game screen's models through a simulated ride in virtual time, from countdown to
 * summary. The fixture's make builds a SimulatedRide and a screen model over it, and startRiding
 * carries both past the countdown. Tests then advance the clock, drain the queue with runUntilIdle
 * and read the hud, session or menu models. What the screen asks of its surroundings lands in a
 * RecordingHandBack, where closes, summaries and cleared events are counted. The ride side is
 * steered through SimulatedRide and the fake media platform, for instance by unplugging devices or
 * playing the video to its end.
 */
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Containers/InGameScreenContainer.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "InGameScreenModel.h"
#include "SimulatedRide.h"
#include "VexloPlayer/FakeMediaPlatform.h"
#include "WorkoutScreen/DebugHud.h"

namespace VexloWorkoutScreen {
namespace {

using namespace std::chrono_literals;
using Stage = InGameScreenModel::Stage;

class RecordingHandBack final : public WorkoutHandBack {
public:
    void closeWorkout() override { ++closes; }
    void showSummary(VexloContainer::ObjectID activity) override { summaries.push_back(activity.row); }
    void clearTimedEvents() override { ++timedEventClears; }

    int closes = 0;
    std::vector<std::int64_t> summaries;
    int timedEventClears = 0;
};

class InGameScreenModelTest : public testing::Test {
protected:
    // May be called again within one test: it replaces the ride and the model and reads hud and
    // session anew, because the old pointers came from the replaced model. No blocks are given, so
    // the ride uses sampleBlocks, whose third block runs here from 31 s to the class's end.
    void make(bool powerTraining = true, std::int64_t seconds = 600)
    {
        SimulatedRide::Options options;
        options.platform = platform;
        options.classSeconds = seconds;
        options.isPowerTraining = powerTraining;
        ride = std::make_unique<SimulatedRide>(main, options);
        model = VexloContainers::InGameScreenContainer::getInGameView(main, ride->screenParts(handBack));
        hud = model->hud();
        session = model->session();
        main.runUntilIdle();
    }
    /// The countdown runs out and the ride starts.
    void startRiding()
    {
        // The rider's first step runs at once, so readings exist before the ride does. 5500 ms are
        // five countdown ticks of 1100 ms, which leaves the ride's clock at 0: times advanced
        // afterwards are seconds ridden.
        model->countDownAppeared();
        ride->startRider();
        main.advance(5500ms);
        main.runUntilIdle();
    }

    // Declared first and so destroyed last: the ride keeps a reference to it, and its destructor
    // cancels a task scheduled on it.
    Dispatch::VirtualTimeScheduler main;
    std::shared_ptr<VexloPlayer::FakeMediaPlatform> platform = VexloPlayer::FakeMediaPlatform::make();
    std::shared_ptr<RecordingHandBack> handBack = std::make_shared<RecordingHandBack>();
    std::unique_ptr<SimulatedRide> ride;
    std::unique_ptr<InGameScreenModel> model;
    // Not owned here. Both pointers come from model and are no longer usable once it is reset.
    InGameHudModel* hud = nullptr;
    InGameSessionModel* session = nullptr;
};

TEST_F(InGameScreenModelTest, CountdownThenRideThenSavingThenTheSummaryOneSecondAfterTheClose)
{
    make();
    EXPECT_EQ(model->stage(), Stage::Countdown);
    EXPECT_FALSE(session->isPlaying());
    model->countDownAppeared();
    main.advance(1100ms);
    EXPECT_EQ(model->countDownText(), "3");
    // With the 1100 ms above this makes 5500 ms, the end of the fifth tick.
    main.advance(4400ms);
    main.runUntilIdle();
    EXPECT_EQ(model->stage(), Stage::Ride);
    EXPECT_TRUE(session->isPlaying()) << "the countdown's end starts the class";
    // The first sample is taken at ride time 0, not after a full second. No rider has been started
    // in this test, so it is recorded without a heart rate reading.
    EXPECT_EQ(ride->activity()->heartRates.size(), 1u) << "the ride's appearance starts the recording";

    main.advance(10s);
    platform->lastPlayer()->playToEnd();
    main.runUntilIdle();
    EXPECT_EQ(model->stage(), Stage::Uploading) << "the saving panel replaces the ride at the video's end";
    // Long enough for the save, the close and the summary that follows the close by a second.
    main.advance(5s);
    EXPECT_EQ(ride->activity()->finishes, 1);
    EXPECT_EQ(handBack->closes, 1);
    // Row 1 is the result InMemoryActivity answers with by default.
    EXPECT_EQ(handBack->summaries, std::vector<std::int64_t>{1});
}

TEST_F(InGameScreenModelTest, EachCountdownFigureIsAnnouncedOnlyWhenItChanges)
{
    make();
    // One counter per signal. Comparing whole structs shows a surplus signal as well as a missing
    // one.
    struct Announced {
        int text = 0;
        int isGo = 0;
        int primaryBackground = 0;
        int tick = 0;
        bool operator==(const Announced&) const = default;
    };
    Announced announced;
    QObject::connect(model.get(), &InGameScreenModel::countDownTextChanged, [&] { ++announced.text; });
    QObject::connect(model.get(), &InGameScreenModel::countDownIsGoChanged, [&] { ++announced.isGo; });
    QObject::connect(model.get(), &InGameScreenModel::countDownPrimaryBackgroundChanged,
                     [&] { ++announced.primaryBackground; });
    QObject::connect(model.get(), &InGameScreenModel::countDownTickChanged, [&] { ++announced.tick; });
    EXPECT_EQ(model->countDownText(), "4");
    EXPECT_TRUE(model->countDownPrimaryBackground());
    EXPECT_EQ(model->countDownTick(), 0);

    struct Step {
        const char* text;
        bool isGo;
        bool primaryBackground;
        int tick;
        Announced announced;
    };
    // The last column lists the signals expected within that tick alone. The background flips with
    // each tick, while isGo changes just once, when the word becomes "Go".
    const std::vector<Step> steps{
        {"3", false, false, 1, {1, 0, 1, 1}},
        {"2", false, true, 2, {1, 0, 1, 1}},
        {"1", false, false, 3, {1, 0, 1, 1}},
        {"Go", true, true, 4, {1, 1, 1, 1}},
        // The last tick keeps its word: only the colour and the tick move on.
        {"Go", true, false, 5, {0, 0, 1, 1}},
    };
    model->countDownAppeared();
    for (const auto& step : steps) {
        SCOPED_TRACE(step.tick);
        // Cleared for each tick, so the counts cannot carry over from the one before.
        announced = {};
        main.advance(1100ms);
        EXPECT_EQ(model->countDownText(), step.text);
        EXPECT_EQ(model->countDownIsGo(), step.isGo);
        EXPECT_EQ(model->countDownPrimaryBackground(), step.primaryBackground);
        EXPECT_EQ(model->countDownTick(), step.tick);
        EXPECT_EQ(announced, step.announced);
    }
    announced = {};
    main.advance(10s);
    EXPECT_EQ(announced, Announced{}) << "the ride's seconds announce no countdown figure";
}

TEST_F(InGameScreenModelTest, TheSummaryFollowsEvenWhenTheScreenHasGone)
{
    make();
    startRiding();
    platform->lastPlayer()->playToEnd();
    // The session saves on later turns; the screen goes as soon as the close is asked.
    for (int turn = 0; turn < 50 && handBack->closes == 0; ++turn) {
        // Small turns stop the clock within 10 ms of the close. The summary follows a second after
        // it, so the model is destroyed inside that gap.
        main.advance(10ms);
    }
    ASSERT_EQ(handBack->closes, 1);
    // From here hud and session point at destroyed objects and must not be used.
    model.reset();
    main.advance(2s);
    EXPECT_EQ(handBack->summaries.size(), 1u);
}

TEST_F(InGameScreenModelTest, HeadUpFiguresAndWhichTilesShow)
{
    make();
    startRiding();
    main.advance(10s);
    main.runUntilIdle();
    EXPECT_TRUE(hud->showHeartRateTile()) << "a power ride with a strap shows the heart rate";
    EXPECT_TRUE(hud->showDistanceTile());
    EXPECT_FALSE(hud->heartRateText().isEmpty());
    EXPECT_NE(hud->caloriesText(), "--");
    // 600 s less the 10 ridden leave 590 s, shown as 09:50. The middle of the class would be at
    // 300 s.
    EXPECT_EQ(hud->remainingTimeText(), "09:50");
    EXPECT_EQ(hud->currentTime(), 10);
    EXPECT_TRUE(hud->isBeforeMiddle());
    EXPECT_DOUBLE_EQ(hud->intensityTileWidth(), 200);
    EXPECT_EQ(hud->intensityTile()->tint(), DataFieldTileModel::Tint::Success) << "the rider holds the block's range";

    // Removes power, cadence, heart rate and speed together, so both gauge tiles lose their device
    // and their tint.
    ride->setDevicesConnected(false);
    main.advance(1s);
    main.runUntilIdle();
    EXPECT_FALSE(hud->showHeartRateTile());
    EXPECT_DOUBLE_EQ(hud->intensityTileWidth(), 120) << "a tile without its device narrows";
    EXPECT_DOUBLE_EQ(hud->cadenceTileWidth(), 120);
    EXPECT_EQ(hud->cadenceTile()->caption(), "GOAL");
    EXPECT_EQ(hud->intensityTile()->tint(), DataFieldTileModel::Tint::White);
}

TEST_F(InGameScreenModelTest, EachSecondAnnouncesOnlyTheFiguresThatChanged)
{
    make();
    startRiding();
    // Chosen to land in a quiet stretch: the measured second runs from 2 to 3, inside the first
    // block, and the second block at 16 s is not announced before 6 s. The zeros in the table
    // depend on this.
    main.advance(2s);
    main.runUntilIdle();
    struct Figure {
        const char* name;
        void (InGameHudModel::*changed)();
        int expected; // over one second of riding with nothing else happening
    };
    const std::vector<Figure> figures{
        {"current time", &InGameHudModel::currentTimeChanged, 1},
        {"remaining time", &InGameHudModel::remainingTimeTextChanged, 1},
        {"time into the block", &InGameHudModel::currentTimeOfBlockChanged, 1},
        {"class progress", &InGameHudModel::classProgressChanged, 1},
        {"distance unit", &InGameHudModel::distanceUnitChanged, 0},
        {"heart rate tile", &InGameHudModel::showHeartRateTileChanged, 0},
        {"distance tile", &InGameHudModel::showDistanceTileChanged, 0},
        {"intensity tile width", &InGameHudModel::intensityTileWidthChanged, 0},
        {"half-way mark", &InGameHudModel::isBeforeMiddleChanged, 0},
        {"zone", &InGameHudModel::currentZoneTextChanged, 0},
        {"zone tag", &InGameHudModel::zoneTagOffsetChanged, 0},
        {"next block", &InGameHudModel::hasNextBlockChanged, 0},
        {"next block's zone", &InGameHudModel::nextZoneTextChanged, 0},
    };
    // Sized before the connections are made, because the lambdas refer to it. Each one copies its
    // index i, which would otherwise have changed by the time a signal arrives.
    std::vector<int> counts(figures.size(), 0);
    for (std::size_t i = 0; i < figures.size(); ++i) {
        QObject::connect(hud, figures[i].changed, hud, [&counts, i] { ++counts[i]; });
    }
    main.advance(1s);
    main.runUntilIdle();
    for (std::size_t i = 0; i < figures.size(); ++i) {
        EXPECT_EQ(counts[i], figures[i].expected) << figures[i].name;
    }
}

TEST_F(InGameScreenModelTest, AHeartRateRideNeverShowsTheHeartRateTileUpTop)
{
    // This makes it a ride without power training. The strap stays connected, so the hidden tile
    // comes from the kind of ride and not from a missing device.
    make(false);
    startRiding();
    main.advance(3s);
    main.runUntilIdle();
    EXPECT_FALSE(hud->showHeartRateTile());
    EXPECT_TRUE(hud->showDistanceTile());
}

TEST_F(InGameScreenModelTest, TheEndQuestionDependsOnTheTimeRiddenAndItsAnswersAct)
{
    struct Case {
        std::chrono::seconds ridden;
        int button;
        QString message;
        QString firstButton;
        bool closes;
        bool playingAfter;
    };
    // The two times sit on either side of five minutes: 299 s still gets the short-ride question,
    // 300 s the normal one. Button 0 ends the ride and button 1 continues it.
    const std::vector<Case> cases{
        {299s, 1, "player_close_5_min_text", "player_close_without_saving", false, true}, // continue
        {300s, 1, "PLAYER.ALERT.ENDSESSION.MSG", "PLAYER.BTN.CLOSE.TEXT", false, true},
        {299s, 0, "player_close_5_min_text", "player_close_without_saving", true, false}, // close without saving
        {300s, 0, "PLAYER.ALERT.ENDSESSION.MSG", "PLAYER.BTN.CLOSE.TEXT", true, false},   // close and save
    };
    for (const auto& c : cases) {
        // Replaced before make, which passes it on to the new model, so that closes are counted
        // from zero in each case.
        handBack = std::make_shared<RecordingHandBack>();
        make();
        startRiding();
        main.advance(c.ridden);
        main.runUntilIdle();
        ASSERT_EQ(hud->currentTime(), c.ridden.count());
        // The menu is opened first so that its closing after the answer can be observed.
        model->toggleSubHud();
        session->requestClose();
        main.runUntilIdle();
        EXPECT_TRUE(session->showAlertClose());
        EXPECT_FALSE(session->isPlaying()) << "the question pauses the ride";
        auto* question = session->closeAlert();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->descriptionText(), c.message) << c.ridden.count();
        EXPECT_EQ(question->title(), "PLAYER.ALERT.ENDSESSION.TITLE");
        ASSERT_EQ(question->buttons().size(), 2);
        EXPECT_EQ(question->buttons()[0].title, c.firstButton);
        EXPECT_EQ(question->buttons()[1].title, "player_continue_inGame");
        EXPECT_TRUE(question->showAlertClose());
        question->tap(c.button);
        main.runUntilIdle();
        EXPECT_FALSE(session->showAlertClose()) << "the question closes before its answer runs";
        // Leaves time for the close to reach handBack, or for a continued ride to be playing
        // again.
        main.advance(3s);
        EXPECT_FALSE(model->isPresentedSubHud()) << "every answer closes the menu";
        EXPECT_EQ(session->isPlaying(), c.playingAfter);
        EXPECT_EQ(handBack->closes, c.closes ? 1 : 0) << c.ridden.count() << " " << c.button;
        // This differs from the video's own end, where the stage changes to Uploading.
        EXPECT_EQ(model->stage(), Stage::Ride) << "a rider's end keeps the ride on screen until it is handed back";
    }
}

TEST_F(InGameScreenModelTest, ConnectionBannerShowsForFiveSecondsAndAlternates)
{
    make();
    startRiding();
    // Nothing has been lost yet, so there is no banner to show.
    EXPECT_FALSE(model->refreshDeviceConnection());
    ride->setDevicesConnected(false);
    main.runUntilIdle();
    EXPECT_TRUE(model->refreshDeviceConnection());
    EXPECT_EQ(model->bannerTextKey(), "PLAYER.LOST.CONNECTION");
    EXPECT_EQ(model->bannerTint(), InGameScreenModel::BannerTint::Error);
    // The banner's time is up, yet its text and tint must stay as they were, or it would change
    // while leaving the screen.
    main.advance(5s);
    EXPECT_FALSE(model->refreshDeviceConnection());
    EXPECT_EQ(model->bannerTextKey(), "PLAYER.LOST.CONNECTION") << "the banner leaves with its message";
    EXPECT_EQ(model->bannerTint(), InGameScreenModel::BannerTint::Error) << "and its colour";
    // Reconnecting swaps both text and tint at once, without waiting for another
    // refreshDeviceConnection.
    ride->setDevicesConnected(true);
    main.runUntilIdle();
    EXPECT_EQ(model->bannerTextKey(), "PLAYER.RECOVERED.CONNECTION");
    EXPECT_EQ(model->bannerTint(), InGameScreenModel::BannerTint::Success);
}

TEST_F(InGameScreenModelTest, NextBlockIsAnnouncedTenSecondsAhead)
{
    make();
    startRiding();
    // The second block starts at 16 s.
    main.advance(4s);
    main.runUntilIdle();
    // At 4 s the second block is 12 s away, outside the ten seconds of notice.
    EXPECT_FALSE(hud->hasNextBlock());
    // Now at 7 s, with 9 s left before the block.
    main.advance(3s);
    main.runUntilIdle();
    ASSERT_TRUE(hud->hasNextBlock());
    // The label is one above the stored value: this block has zoneValue 3.
    EXPECT_EQ(hud->nextZoneText(), "Z4");
    // The block lasts from 16 to 30 s, hence 14 s. The figures below are the middles of its
    // ranges: 90 to 100 for power and 95 to 105 for cadence.
    EXPECT_EQ(hud->nextDurationText(), "00:14");
    EXPECT_EQ(hud->nextIntensityText(), "95");
    EXPECT_EQ(hud->nextCadenceText(), "100");
    const auto zoneColor = hud->nextZoneColor();
    // At 18 s the announced block has begun, and the one starting at 31 s is not due for notice
    // until 21 s, so there is no next block to show.
    main.advance(11s);
    main.runUntilIdle();
    EXPECT_FALSE(hud->hasNextBlock());
    // The tile slides out showing the block it announced, not bare pills.
    EXPECT_EQ(hud->nextZoneText(), "Z4");
    EXPECT_EQ(hud->nextDurationText(), "00:14");
    EXPECT_EQ(hud->nextIntensityText(), "95");
    EXPECT_EQ(hud->nextCadenceText(), "100");
    EXPECT_EQ(hud->nextZoneColor(), zoneColor) << "and its zone's colour";
}

TEST_F(InGameScreenModelTest, PlayPauseAndTheMenuToggle)
{
    make();
    startRiding();
    session->togglePlay();
    main.runUntilIdle();
    EXPECT_FALSE(session->isPlaying());
    const auto pausedAt = hud->currentTime();
    main.advance(5s);
    EXPECT_EQ(hud->currentTime(), pausedAt) << "a paused ride's clock stands";
    session->togglePlay();
    main.advance(2s);
    EXPECT_TRUE(session->isPlaying());
    // The clock resumes from where it stopped; the five paused seconds are not added.
    EXPECT_EQ(hud->currentTime(), pausedAt + 2);

    model->toggleSubHud();
    EXPECT_TRUE(model->isPresentedSubHud());
    model->toggleSubHud();
    EXPECT_FALSE(model->isPresentedSubHud());
}

TEST_F(InGameScreenModelTest, TheMenusDeviceListIsAskedForWhileTheRideGoesOn)
{
    make();
    startRiding();
    model->toggleSubHud();
    model->requestListDevices();
    EXPECT_EQ(model->shownScreen(), VexloComponents::Sheet::listDevices);
    main.advance(2s);
    EXPECT_TRUE(session->isPlaying()) << "the device list does not pause the ride";
    EXPECT_TRUE(model->isPresentedSubHud()) << "nor close the menu";
    // Reports that the sheet has gone. Without it the old request would stand, and asking again
    // could not be told from the first time.
    model->sheetClosed();
    EXPECT_FALSE(model->shownScreen().has_value()) << "the sheet went: the request clears";
    EXPECT_TRUE(model->isPresentedSubHud());
    model->requestListDevices();
    EXPECT_EQ(model->shownScreen(), VexloComponents::Sheet::listDevices) << "asked for again";
}

// The menu key's condition: it opens the ride's context menu only while nothing stands over the
// ride (the view once read a property that no longer existed, so the key was never on).
TEST_F(InGameScreenModelTest, TheRideIsCoveredByTheEndQuestionOrASheet)
{
    make();
    startRiding();
    EXPECT_FALSE(model->rideCovered());
    int announced = 0;
    QObject::connect(model.get(), &InGameScreenModel::rideCoveredChanged, [&] { ++announced; });
    model->requestListDevices();
    EXPECT_TRUE(model->rideCovered()) << "the device list's sheet";
    model->sheetClosed();
    EXPECT_FALSE(model->rideCovered());
    session->requestClose();
    main.runUntilIdle();
    EXPECT_TRUE(model->rideCovered()) << "the end question";
    model->requestListDevices();
    EXPECT_TRUE(model->rideCovered());
    // Three changes: covered by the sheet, uncovered, covered by the question. The second sheet
    // arrives while the ride is already covered and adds none.
    EXPECT_EQ(announced, 3) << "announced only when it changes";
    // Answering removes one of two covers, so the ride must stay covered until the sheet goes as
    // well.
    session->closeAlert()->tap(1); // continue
    main.runUntilIdle();
    EXPECT_TRUE(model->rideCovered()) << "the sheet is still there";
    model->sheetClosed();
    EXPECT_FALSE(model->rideCovered());
}

TEST_F(InGameScreenModelTest, TheContextMenuFollowsThePlayStateAndSwitchesTheTrainersErg)
{
    make();
    startRiding();
    auto* menu = model->menu();
    // The entries are fetched anew on each call, because the menu's contents change with the play
    // state and the AUTO setting.
    const auto first = [&] { return menu->contextMenu().at(0); };
    const auto fourth = [&] { return menu->contextMenu().at(3); };
    ASSERT_EQ(menu->contextMenu().size(), 4);
    EXPECT_EQ(first().key, "Pause");
    EXPECT_EQ(first().iconName, "icon-pause");
    EXPECT_EQ(fourth().key, "ERG Activated") << "the simulated trainer takes a target power, in AUTO";
    EXPECT_TRUE(fourth().choosable);

    session->togglePlay();
    main.runUntilIdle();
    EXPECT_EQ(first().key, "Play");
    EXPECT_EQ(first().iconName, "icon-play");

    // The ERG entry switches AUTO on the ride's device controller, and reads so afterwards.
    menu->toggleAUTOActivated();
    main.runUntilIdle();
    EXPECT_FALSE(ride->deviceController()->isAUTOActivated.get());
    EXPECT_EQ(fourth().key, "ERG Desactivated");
    menu->toggleAUTOActivated();
    main.runUntilIdle();
    EXPECT_TRUE(ride->deviceController()->isAUTOActivated.get());
    EXPECT_EQ(fourth().key, "ERG Activated");
}

TEST_F(InGameScreenModelTest, LeavingTheScreenClearsTimedEventsUnlessASheetCoversIt)
{
    make();
    startRiding();
    model->requestListDevices();
    // The screen is merely hidden behind its own sheet here, so the timed events must survive.
    model->screenDisappeared();
    EXPECT_EQ(handBack->timedEventClears, 0);
    model->sheetClosed();
    model->screenDisappeared();
    EXPECT_EQ(handBack->timedEventClears, 1);
}

TEST_F(InGameScreenModelTest, TheDebugOverlayShowsTheTrainersTargetAndResendsTheGearWhileShown)
{
    make();
    startRiding();
    auto* debug = model->debugHud();
    EXPECT_FALSE(model->showsDebugHud());
    model->toggleDebugHud();
    EXPECT_TRUE(model->showsDebugHud());
    // The index counts watts above 1000, in steps of one: 200 means 1200 W, and 3000 is the last
    // entry at 4000 W.
    EXPECT_EQ(debug->maxWattsIndex(), 200) << "a ride starts at 1200 W";
    EXPECT_EQ(debug->maxWattsOptions().front(), "1000");
    EXPECT_EQ(debug->maxWattsOptions().back(), "4000");
    int picks = 0;
    QObject::connect(debug, &DebugHudModel::maxWattsIndexChanged, debug, [&picks] { ++picks; });

    // MANUAL: the gear goes to the trainer as an ERG target, which the overlay shows.
    const auto& controller = ride->deviceController();
    controller->setAUTOActivated(false);
    main.runUntilIdle();
    ASSERT_TRUE(debug->showsErgValue()) << "the simulated trainer takes a target power";
    // Kept as the reference for the resends below: the same gear has to produce this same target
    // again.
    const float target = controller->ergManualGear.get();
    ASSERT_GT(target, 0.0f);
    EXPECT_EQ(debug->ergValueText(), QString::fromStdString(DebugHud::ergValueText(target)));
    EXPECT_FALSE(debug->deviceWattsText().isEmpty());

    // The trainer's target is cleared by hand; a gear sent again puts it back.
    const auto clearTarget = [&] { controller->ergManualGear = 0.0f; };
    // Drains the queue first, then compares exactly. After clearTarget the value is 0, so a match
    // proves that the gear was sent again.
    const auto sentAgain = [&] {
        main.runUntilIdle();
        return controller->ergManualGear.get() == target;
    };
    clearTarget();
    debug->appear();
    EXPECT_TRUE(sentAgain()) << "showing the overlay sends the current gear once";
    clearTarget();
    // Index 1500 stands for 2500 W. Raising the maximum leaves the gear's target as it was, so
    // sentAgain can still compare with the old value.
    debug->setMaxWattsIndex(1500);
    EXPECT_TRUE(sentAgain()) << "a pick sends it again";
    EXPECT_EQ(ride->viewModel()->maxWatts.get(), 2500);
    EXPECT_EQ(debug->maxWattsIndex(), 1500);
    // One past the last valid index, 3000.
    debug->setMaxWattsIndex(3001);
    main.runUntilIdle();
    EXPECT_EQ(ride->viewModel()->maxWatts.get(), 2500) << "beyond the picker: nothing changes";
    main.advance(1s);
    main.runUntilIdle();
    // Counts the one accepted pick; neither the refused index nor the refreshes during the last
    // second may add to it.
    EXPECT_EQ(picks, 1) << "the overlay's second-by-second refresh leaves the pick unannounced";
    debug->disappear();
    clearTarget();
    // A valid index, so the missing resend is due to the overlay being hidden and not to a refused
    // pick.
    debug->setMaxWattsIndex(0);
    EXPECT_FALSE(sentAgain()) << "hidden, the overlay sends nothing";
}

} // namespace
} // namespace VexloWorkoutScreen
