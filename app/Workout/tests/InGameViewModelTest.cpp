/*
 * Runs an in-game ride on virtual time, with fakes at its edges: devices, recorder, trainer, media
 * platform and sleep inhibitor. The fixture builds the workout controllers around those fakes and
 * make() joins them into one model. A test then sends device values or flips isPlaying, moves the
 * scheduler on, and reads the model's values or what the fakes recorded. Effects can land on a
 * later scheduler turn, so checks usually follow runUntilIdle() or advance(). State the model must
 * start from, such as a replaced activity, has to be set before make().
 */
#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "Reactive/CurrentValueSubject.h"
#include "VexloPlayer/FakeMediaPlatform.h"
#include "Workout/InGameViewModel.h"
#include "support/FakeTrainer.h"

namespace VexloWorkout {
namespace {

using namespace std::chrono_literals;
using Reactive::CurrentValueSubject;
using Reactive::Never;

/// Devices whose values the test sends.
class FakeRideDevices final : public RideDevices {
public:
    Reactive::AnyPublisher<std::optional<float>, Never> powerPublisher() const override { return power; }
    Reactive::AnyPublisher<std::optional<float>, Never> cadencePublisher() const override { return cadence; }
    Reactive::AnyPublisher<RideDeviceSet, Never> devicesPublisher() const override { return set; }
    RideDeviceSet devices() const override { return set.value(); }
    Reactive::AnyPublisher<double, Never> speedPublisher() const override { return speed; }

    // The fractions tell truncation from rounding: 150.7, 90.6 and 140.9 have to show up as 150,
    // 90 and 140, where rounding would give 151, 91 and 141.
    CurrentValueSubject<std::optional<float>, Never> power{150.7f};
    CurrentValueSubject<std::optional<float>, Never> cadence{90.6f};
    CurrentValueSubject<RideDeviceSet, Never> set{RideDeviceSet{.powerConnected = true,
                                                                .cadenceConnected = true,
                                                                .heartRateConnected = true,
                                                                .speedAvailable = true,
                                                                .heartRate = 140.9f}};
    // Non-zero from the start, so a model speed of 0.0 before playing proves that the value was
    // held back.
    CurrentValueSubject<double, Never> speed{8.0};
};

/// Records what the ride asks of its recorder; the test answers the final save.
class FakeActivity final : public ActivityInGame {
public:
    void addSample(std::int32_t power, std::int32_t cadence, double speed, std::int32_t heartRate,
                   std::int64_t timeMiliseconds, double caloriesOfSecond, std::int64_t intensityPoints,
                   std::int64_t cadencePoints, double totalCalories) override
    {
        // The values follow the order RecordedSecond takes, not the parameter order: the integers
        // come first, and speed moves behind cadencePoints.
        samples.push_back({power, cadence, heartRate, timeMiliseconds, intensityPoints, cadencePoints, speed,
                           caloriesOfSecond, totalCalories});
    }
    void finish(std::int64_t intensityPoints, std::int64_t, std::int64_t elapsedSeconds, double, double,
                Completion completion) override
    {
        ++finishes;
        finishedPoints = intensityPoints;
        finishedSeconds = elapsedSeconds;
        // Answers before finish() returns, so the caller's completion runs inside its own call to
        // finish().
        completion(result);
    }
    void discard() override { ++discards; }
    void stopTimer() override { ++timerStops; }
    int averageHeartRate() const override { return 140; }
    std::optional<double> distance() const override { return std::nullopt; }

    std::vector<RecordedSecond> samples;
    // A successful save by default. A test that needs a failing one replaces this before the ride
    // ends, because finish() reads it at that moment.
    Result result = VexloContainer::ObjectID{.row = 7};
    int finishes = 0;
    int discards = 0;
    int timerStops = 0;
    std::int64_t finishedPoints = -1;
    // Starts at -1 so that a finish() that never ran can't pass for a ride of 0 seconds.
    std::int64_t finishedSeconds = -1;
};

// Counts requests to keep the display awake; a release leaves no trace here.
class CountingInhibitor final : public DisplaySleepInhibitor {
public:
    void inhibit(const std::string&) override { ++inhibits; }
    void uninhibit() override {}
    int inhibits = 0;
};

// Only the times and the power range vary between blocks. The pulse and cadence ranges are fixed,
// so a change of block shows in the power goal alone.
InfoBlockValue block(float start, float end, float powerMin, float powerMax)
{
    return InfoBlockValue({.startSeconds = start,
                           .endSeconds = end,
                           .pulseMin = 60,
                           .pulseMax = 70,
                           .powerMin = powerMin,
                           .powerMax = powerMax,
                           .cadenceMin = 80,
                           .cadenceMax = 100});
}

class InGameViewModelTest : public testing::Test {
protected:
    // Builds a model from the fixture's current fields. It may be called again in one test: each
    // call makes new compliance, block and device controllers, while the player, calories,
    // inhibitor and trainer are shared by all the models of that test.
    std::shared_ptr<InGameViewModel> make()
    {
        // The data fields start from the same block the block controller has first; an empty list
        // would make front() undefined.
        const auto first = blocks.front();
        compliance = std::make_shared<ComplianceController>(
            main, std::make_shared<CadenceDataField>(main, first), std::make_shared<PowerDataField>(main, first, 200),
            std::make_shared<HeartRateDataField>(main, first, 190), true, true);
        InGameSessionParts parts;
        parts.playerController = playerController;
        parts.classDurationSeconds = 120;
        parts.complianceController = compliance;
        parts.devices = devices;
        parts.infoblocksController = InfoBlockController::make(main, blocks, true, 190);
        parts.activityController = activity;
        parts.inGameDeviceController = std::make_shared<InGameDeviceController>(main, trainer);
        parts.caloriesController = calories;
        parts.sleepController = std::make_shared<SleepController>(inhibitor);
        // Captures the fixture itself, so a model must not outlive it. The tests keep their models
        // in local variables, which go first.
        parts.addWorkoutSeconds = [this](std::int64_t seconds) { weekSeconds += seconds; };
        auto model = InGameViewModel::make(main, std::move(parts));
        // Lets the work queued during construction finish, so a test starts from settled values.
        main.runUntilIdle();
        return model;
    }

    // Declared first, and so destroyed last, because the controllers below are built on it.
    Dispatch::VirtualTimeScheduler main;
    std::shared_ptr<VexloPlayer::FakeMediaPlatform> platform = VexloPlayer::FakeMediaPlatform::make();
    std::shared_ptr<PlayerController> playerController =
        PlayerController::make(main, platform, "http://127.0.0.1/c.mp4", "Class", {});
    // Has to stay below playerController: making that controller creates the player that
    // lastPlayer() returns here.
    VexloPlayer::FakePlayer& fakePlayer = *platform->lastPlayer();
    // 70...80 % then 90...100 % of an FTP of 200 W.
    std::vector<InfoBlockValue> blocks{block(0, 60, 70, 80), block(61, 120, 90, 100)};
    // Null until make() has run.
    std::shared_ptr<ComplianceController> compliance;
    std::shared_ptr<FakeRideDevices> devices = std::make_shared<FakeRideDevices>();
    std::shared_ptr<FakeActivity> activity = std::make_shared<FakeActivity>();
    std::shared_ptr<FakeTrainer> trainer = std::make_shared<FakeTrainer>();
    std::shared_ptr<CaloriesController> calories =
        std::make_shared<CaloriesController>(true, CaloriesController::Gender::male, 30, 70.0f);
    std::shared_ptr<CountingInhibitor> inhibitor = std::make_shared<CountingInhibitor>();
    std::int64_t weekSeconds = 0;
};

TEST_F(InGameViewModelTest, SetupWiresTheTrainerTheFieldsAndTheCountDown)
{
    auto model = make();
    // The first block's middle, 75 % of 200 W, reaches the trainer (then the mirrored gear 1 is
    // applied); the measured 150 W is 75 %.
    EXPECT_EQ(std::ranges::count(trainer->targetPowers, 150.0f), 1);
    // 150.7 W is 75.35 % of 200 W; the field holds the whole percent.
    EXPECT_FLOAT_EQ(compliance->powerDataField()->currentValue.get(), 75.0f);
    EXPECT_FLOAT_EQ(compliance->cadenceDataField()->currentValue.get(), 90.0f);
    EXPECT_FLOAT_EQ(model->heartRate(), 140.0f);
    EXPECT_EQ(model->countDownStr.get(), "00:00");
    EXPECT_EQ(model->currentGear.get(), 1);
    EXPECT_TRUE(model->isAUTOActivated.get());
    EXPECT_EQ(model->classDuration(), 120);
    EXPECT_TRUE(activity->samples.empty()) << "nothing is recorded before the screen shows";
    EXPECT_TRUE(model->clock().isPaused());
}

TEST_F(InGameViewModelTest, RecordsOneSampleAWorkoutSecondOnceAndOnlyWhilePlaying)
{
    auto model = make();
    model->onAppear();
    model->onAppear(); // the screen shown twice records once
    main.runUntilIdle();
    // Appearing records second 0 at once, before anything plays.
    ASSERT_EQ(activity->samples.size(), 1u);
    EXPECT_EQ(activity->samples[0].timeMiliseconds, 0);
    EXPECT_EQ(inhibitor->inhibits, 1);

    EXPECT_DOUBLE_EQ(model->speed.get(), 0.0) << "speed passes only while playing";
    model->isPlaying = true;
    main.runUntilIdle();
    devices->speed.send(9.0);
    // Seconds 1, 2 and 3 join the sample of second 0, which gives four. Starting to play must not
    // record second 0 again.
    main.advance(3s);
    ASSERT_EQ(activity->samples.size(), 4u);
    for (std::size_t i = 0; i < activity->samples.size(); ++i) {
        EXPECT_EQ(activity->samples[i].timeMiliseconds, static_cast<std::int64_t>(i) * 1000);
    }
    const auto& sample = activity->samples.back();
    EXPECT_EQ(sample.power, 150) << "the measured watts, truncated";
    EXPECT_EQ(sample.cadence, 90);
    EXPECT_EQ(sample.heartRate, 140);
    EXPECT_DOUBLE_EQ(sample.speed, 9.0);
    // Calories come from the unrounded 150.7 W, although the sample itself stores 150. The sample
    // taken before playing counts too, hence 4 and not 3.
    EXPECT_NEAR(sample.totalCalories, 4 * CaloriesController::caloriesFromPower(150.7f), 1e-6);
    EXPECT_GE(fakePlayer.playCount(), 1);

    model->isPlaying = false;
    main.advance(5s);
    EXPECT_EQ(activity->samples.size(), 4u) << "a paused ride records nothing";
    devices->speed.send(12.0);
    main.runUntilIdle();
    EXPECT_DOUBLE_EQ(model->speed.get(), 9.0) << "a paused ride keeps its last speed";
}

TEST_F(InGameViewModelTest, CaloriesFollowTheBlockGoalWithoutAPowerDevice)
{
    // Sent before make(), so the model finds the power device already missing when it subscribes,
    // rather than seeing it go.
    devices->set.send(RideDeviceSet{.cadenceConnected = true, .heartRate = std::nullopt});
    devices->power.send(std::nullopt);
    auto model = make();
    model->onAppear();
    main.runUntilIdle();
    ASSERT_EQ(activity->samples.size(), 1u);
    // The recorded power stays 0: the goal stands in for the calories only and is not stored as a
    // measurement.
    EXPECT_EQ(activity->samples[0].power, 0);
    // 75 % goal of an FTP of 200 W counts as 150 W.
    EXPECT_NEAR(activity->samples[0].totalCalories, CaloriesController::caloriesFromPower(150.0f), 1e-6);
}

TEST_F(InGameViewModelTest, ANewBlockReachesTheTrainerAndTheFields)
{
    auto model = make();
    model->onAppear();
    model->isPlaying = true;
    // The second block starts at 61 s, so at 63 s it has run for 2 s. Its middle, 95 % of 200 W,
    // gives the trainer 190 W.
    main.advance(63s);
    EXPECT_FLOAT_EQ(model->currentBlock().powerMin(), 90.0f);
    EXPECT_FLOAT_EQ(trainer->targetPowers.back(), 190.0f);
    EXPECT_FLOAT_EQ(compliance->powerDataField()->goal.get(), 95.0f);
    EXPECT_EQ(model->blockElapsedTime(), 2);
}

TEST_F(InGameViewModelTest, EndOfTheWorkoutTable)
{
    struct Row {
        const char* name;
        FinishInGameState state;
        int finishes, discards;
        bool resume, finished, playing;
    };
    const Row rows[] = {
        {"continue", FinishInGameState::continueInGame, 0, 0, false, false, true},
        {"close without saving", FinishInGameState::closeWithoutSave, 0, 1, false, true, false},
        {"close and save", FinishInGameState::closeAndSave, 1, 0, true, false, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Replaced before make(), which hands the pointer to the model; the counts of each row
        // then start at zero.
        activity = std::make_shared<FakeActivity>();
        auto model = make();
        model->onAppear();
        model->isPlaying = true;
        main.advance(10s);
        model->showAlertClose = true;
        model->handleFinishState(row.state);
        // handleFinishState() only queues its work, so the alert is still up until the scheduler
        // runs.
        EXPECT_TRUE(model->showAlertClose.get()) << "applied on a later turn";
        main.runUntilIdle();
        EXPECT_FALSE(model->showAlertClose.get());
        EXPECT_EQ(model->isPlaying.get(), row.playing);
        EXPECT_EQ(activity->finishes, row.finishes);
        EXPECT_EQ(activity->discards, row.discards);
        EXPECT_EQ(model->activityResume.get().has_value(), row.resume);
        EXPECT_EQ(model->finishedEndProcess.get(), row.finished);
        // Ten seconds of play are reported both to the recorder and to the weekly total.
        if (row.finishes) {
            EXPECT_EQ(activity->finishedSeconds, 10);
            EXPECT_EQ(weekSeconds, 10);
        }
        const auto samples = activity->samples.size();
        // The player is shared by all rows and its count keeps growing, so the row compares with
        // this snapshot instead of a fixed number.
        const int plays = fakePlayer.playCount();
        // Flips the state each ending left: the two closed rides are asked to play again and must
        // refuse, while the continued one is merely paused.
        model->isPlaying = !model->isPlaying.get();
        main.advance(3s);
        if (row.state != FinishInGameState::continueInGame) {
            EXPECT_EQ(activity->samples.size(), samples) << "an ended ride records nothing";
            EXPECT_EQ(fakePlayer.playCount(), plays) << "an ended ride plays nothing";
            EXPECT_GE(activity->timerStops, 1);
        }
        // Belongs to the fixture, not to the row; without the reset the next row would add to it.
        weekSeconds = 0;
    }
}

TEST_F(InGameViewModelTest, TheFirstEndRequestWins)
{
    auto model = make();
    model->onAppear();
    model->isPlaying = true;
    main.advance(5s);
    playerController->watchReadiness();
    fakePlayer.playToEnd(); // the video ends while the rider answers
    // No scheduler turn is run between the video's end and this request. The end came first and
    // means a save, so the later request to discard has to be ignored.
    model->handleFinishState(FinishInGameState::closeWithoutSave);
    main.runUntilIdle();
    EXPECT_EQ(activity->finishes, 1);
    EXPECT_EQ(activity->discards, 0) << "a saved ride is never discarded";
    EXPECT_TRUE(model->activityResume.get().has_value());
}

TEST_F(InGameViewModelTest, AFailedSaveIsReportedAndNotShownAsSaved)
{
    // Set before the ride ends, so that finish() answers with the error; its message is what
    // saveFailure has to carry.
    activity->result = std::unexpected(VexloContainer::Error::make(VexloContainer::Error::Code::failed, "disk full"));
    auto model = make();
    model->onAppear();
    model->handleFinishState(FinishInGameState::closeAndSave);
    main.runUntilIdle();
    EXPECT_FALSE(model->activityResume.get().has_value());
    EXPECT_EQ(model->saveFailure.get(), std::optional<std::string>("disk full"));
    EXPECT_FALSE(model->finishedEndProcess.get()) << "not an unsaved end: the screen reports it first";
    EXPECT_EQ(activity->discards, 0) << "what was stored stays";
    // The ride counts as ended although the save failed, so hasEnded() can't be used as a sign of
    // success.
    EXPECT_TRUE(model->hasEnded());
}

TEST_F(InGameViewModelTest, AnEndAfterTheModelHasGoneDoesNothing)
{
    auto model = make();
    model->handleFinishState(FinishInGameState::closeAndSave);
    // Drops the last reference while the request is still queued. If the queued work kept the
    // model alive, the save would run and finishes would be 1.
    model.reset();
    main.runUntilIdle();
    EXPECT_EQ(activity->finishes, 0);
}

} // namespace
} // namespace VexloWorkout
