/*
 * Drives an InGameStage over a simulated ride on one virtual-time scheduler, so the countdown, the
 * ride and the saving move only when a test advances the clock or runs what is due. Each test gets
 * a settled ride from make(), usually takes it through the countdown, then ends it by the video,
 * by the rider or with a failing save. The outcome is read from the stage's observable values,
 * from the ride's activity and from the recorder that stands in for the rest of the program.
 */
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "SimulatedRide.h"
#include "VexloPlayer/FakeMediaPlatform.h"
#include "WorkoutScreen/InGameStage.h"

namespace VexloWorkoutScreen {
namespace {

using namespace std::chrono_literals;
using Stage = InGameStage::Stage;

// Keeps a count of closes rather than a flag, so a second close shows up as 2, and the row of each
// summarised activity in call order.
class RecordingHandBack final : public WorkoutHandBack {
public:
    void closeWorkout() override { ++closes; }
    void showSummary(VexloContainer::ObjectID activity) override { summaries.push_back(activity.row); }
    void clearTimedEvents() override {}

    int closes = 0;
    std::vector<std::int64_t> summaries;
};

/// The stage over a simulated ride's session, on virtual time, with no screen at all.
class InGameStageTest : public testing::Test {
protected:
    InGameStageTest() { make(); }
    /// A new ride with its stage, handing back to a new recorder.
    void make()
    {
        // Tests that loop over cases call make() again, and a fresh recorder lets each case count
        // from zero.
        handBack = std::make_shared<RecordingHandBack>();
        SimulatedRide::Options options;
        options.platform = platform;
        options.classSeconds = 600;
        ride = std::make_unique<SimulatedRide>(main, options);
        stage = std::make_unique<InGameStage>(main, ride->viewModel(), handBack);
        // Work queued while the ride and the stage were built runs here, so a test starts from a
        // settled countdown stage.
        main.runUntilIdle();
    }
    void runCountDown()
    {
        // The ticks start only with this call; five intervals then take the countdown through 3,
        // 2, 1 and "Go" to its end. The idle run afterwards lets the work queued on entering the
        // ride happen too.
        stage->countDownAppeared();
        main.advance(5 * CountDownSequence::interval);
        main.runUntilIdle();
    }

    // Declared first and so destroyed last: the stage goes first, then the ride, while the
    // scheduler both were given still exists.
    Dispatch::VirtualTimeScheduler main;
    std::shared_ptr<VexloPlayer::FakeMediaPlatform> platform = VexloPlayer::FakeMediaPlatform::make();
    std::shared_ptr<RecordingHandBack> handBack = std::make_shared<RecordingHandBack>();
    std::unique_ptr<SimulatedRide> ride;
    std::unique_ptr<InGameStage> stage;
};

TEST_F(InGameStageTest, TheCountdownsEndStartsTheClassAndTheSession)
{
    EXPECT_EQ(stage->stage.get(), Stage::countdown);
    // Longer than the 5.5 s that five ticks of 1.1 s would take, so a countdown that started by
    // itself would be over by now.
    main.advance(10s);
    EXPECT_EQ(stage->stage.get(), Stage::countdown) << "the ticks wait for the countdown to show";
    EXPECT_FALSE(ride->viewModel()->isPlaying.get());
    EXPECT_EQ(handBack->closes, 0) << "the first values of what the stage follows change nothing";
    EXPECT_TRUE(ride->activity()->heartRates.empty());

    stage->countDownAppeared();
    main.advance(4 * CountDownSequence::interval);
    EXPECT_EQ(stage->stage.get(), Stage::countdown) << "\"Go\" still shows";
    main.advance(CountDownSequence::interval);
    EXPECT_EQ(stage->stage.get(), Stage::ride);
    EXPECT_TRUE(ride->viewModel()->isPlaying.get()) << "the countdown's end plays the class";
    // No time passes here; the recording's first heart rates come from work already due.
    main.runUntilIdle();
    EXPECT_FALSE(ride->activity()->heartRates.empty()) << "entering the ride starts the recording";
}

TEST_F(InGameStageTest, TheVideosEndShowsTheSavingPanelAtOnceEvenOverTheCountdown)
{
    struct Case {
        const char* name;
        // False leaves the countdown on screen, not yet started, when the video ends.
        bool countDownRun;
    };
    for (const auto& c : {Case{"while riding", true}, Case{"over the countdown", false}}) {
        SCOPED_TRACE(c.name);
        make();
        if (c.countDownRun) {
            runCountDown();
        }
        // Nothing is run between the video's end and the check, so the stage has to change within
        // this call and not on a later turn.
        platform->lastPlayer()->playToEnd();
        EXPECT_EQ(stage->stage.get(), Stage::uploading) << "before the activity is saved";
        // In the second case this is the countdown's first appearance, and ten seconds would be
        // enough for it to finish and move the stage on to the ride if the ending did not hold.
        stage->countDownAppeared();
        main.advance(10s);
        EXPECT_EQ(stage->stage.get(), Stage::uploading) << "the countdown is not shown again";
    }
}

TEST_F(InGameStageTest, EachEndClosesOnceAndOnlyASavedRideOpensItsSummaryASecondLater)
{
    struct Case {
        const char* name;
        VexloWorkout::FinishInGameState answer;
        // The rows expected at the hand-back: the simulated ride's activity has row 1, and an
        // empty list means no summary at all.
        std::vector<std::int64_t> summaries;
    };
    const std::vector<Case> cases{
        {"saved", VexloWorkout::FinishInGameState::closeAndSave, {1}},
        {"not saved", VexloWorkout::FinishInGameState::closeWithoutSave, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make();
        runCountDown();
        // 400 s into a class of 600 s, so it is the rider who ends the ride and not the video.
        main.advance(400s);
        ride->viewModel()->handleFinishState(c.answer);
        // Closing takes some turns of the scheduler, so the clock moves in 10 ms steps for at most
        // half a second. Stopping at the first close leaves the clock just after it, from where
        // the summary's delay is counted below.
        for (int turn = 0; turn < 50 && handBack->closes == 0; ++turn) {
            main.advance(10ms);
        }
        ASSERT_EQ(handBack->closes, 1);
        EXPECT_EQ(stage->stage.get(), Stage::ride) << "a rider's end keeps the ride until the workout goes";
        // The screen goes with the workout; the summary still follows.
        stage.reset();
        main.advance(InGameStage::summaryDelay);
        EXPECT_EQ(handBack->summaries, c.summaries);
        // Time enough for a second close to show itself.
        main.advance(10s);
        EXPECT_EQ(handBack->closes, 1);
    }
}

TEST_F(InGameStageTest, AFailedSaveIsShownAndClosesOnlyWhenTheRiderHasReadIt)
{
    runCountDown();
    main.advance(400s);
    // Set before the finish is handled, so that the final save meets this error.
    ride->activity()->result =
        std::unexpected(VexloContainer::Error::make(VexloContainer::Error::Code::failed, "refused"));
    ride->viewModel()->handleFinishState(VexloWorkout::FinishInGameState::closeAndSave);
    main.advance(1s);
    EXPECT_TRUE(stage->showSaveFailure.get());
    main.advance(60s);
    EXPECT_EQ(handBack->closes, 0) << "the workout waits for the rider";
    EXPECT_TRUE(handBack->summaries.empty());
    stage->saveFailureAcknowledged();
    // The repeated call must not close the workout again: the count below stays at 1.
    stage->saveFailureAcknowledged();
    EXPECT_FALSE(stage->showSaveFailure.get());
    main.advance(10s);
    EXPECT_EQ(handBack->closes, 1);
    EXPECT_TRUE(handBack->summaries.empty()) << "no summary of a ride that was not saved";
}

} // namespace
} // namespace VexloWorkoutScreen
