/*
 * Drives a controller over cadence, power and heart-rate fields and checks which field counts as
 * intensity, how points add up and when the points animation shows. Seconds enter through a
 * subject, the fields score them on a later turn of the virtual scheduler, and their point
 * announcements make the controller recompute its total. Points are announced before they are
 * stored, so the total depends on which field announces last. Tests that send seconds must
 * therefore drain the scheduler before reading points.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "Reactive/PassthroughSubject.h"
#include "Workout/ComplianceController.h"

namespace VexloWorkout {
namespace {

class ComplianceControllerTest : public testing::Test {
protected:
    // Each call builds new fields, so points never carry over from one controller to the next. The
    // power field gets 250 as its reference for percentages and the heart-rate field gets 190. All
    // of them share the fixture's scheduler, which outlives the controllers local to a test.
    std::shared_ptr<ComplianceController> make(bool powerConnected, bool heartRateConnected)
    {
        return std::make_shared<ComplianceController>(
            main, std::make_shared<CadenceDataField>(main, block), std::make_shared<PowerDataField>(main, block, 250),
            std::make_shared<HeartRateDataField>(main, block, 190), powerConnected, heartRateConnected);
    }

    Dispatch::VirtualTimeScheduler main;
    // Zone 3, power 50...60 %, pulse 60...70 %, cadence 80...100.
    InfoBlockValue block{{.zoneValue = 2,
                          .pulseMin = 60,
                          .pulseMax = 70,
                          .powerMin = 50,
                          .powerMax = 60,
                          .cadenceMin = 80,
                          .cadenceMax = 100}};
};

TEST_F(ComplianceControllerTest, TrainingModeTable)
{
    struct Row {
        bool power, heartRate, isPowerTraining;
    };
    // Heart rate becomes the intensity only when it is connected and power is not; with neither
    // connected the controller still falls back to power.
    const Row rows[] = {{true, true, true}, {true, false, true}, {false, true, false}, {false, false, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "power " << row.power << " heart rate " << row.heartRate);
        const auto controller = make(row.power, row.heartRate);
        EXPECT_EQ(controller->isPowerTraining(), row.isPowerTraining);
        // The two field types have no common pointer type for the conditional, hence the casts to
        // the base. The comparison is by address: the intensity must be the very same object.
        EXPECT_EQ(controller->intensityDataField().get(),
                  row.isPowerTraining ? static_cast<DataField*>(controller->powerDataField().get())
                                      : static_cast<DataField*>(controller->heartRateDataField().get()));
    }
}

TEST_F(ComplianceControllerTest, EachSecondScoresCadenceThenIntensity)
{
    const auto controller = make(true, true);
    Reactive::PassthroughSubject<std::int64_t, Reactive::Never> seconds;
    controller->newBlock(block);
    controller->start();
    controller->subscribeTime(seconds);
    main.runUntilIdle(); // starting scores the fields' current second once, with values 0
    controller->powerDataField()->currentValue = 55;
    controller->cadenceDataField()->currentValue = 90;
    controller->heartRateDataField()->currentValue = 130;
    for (std::int64_t second = 1; second <= 10; ++second) {
        seconds.send(second);
        // Sending a second only queues the scoring, so the queue is drained before the next second
        // arrives.
        main.runUntilIdle();
    }
    // At the tenth second cadence reaches 10 while 27 intensity points are stored. The intensity
    // then announces 30, but the total still reads its stored 27, giving 27 + 10 = 37.
    EXPECT_FLOAT_EQ(controller->intensityPoints.get(), 30); // zone 3 in range
    EXPECT_FLOAT_EQ(controller->cadencePoints.get(), 10);
    // The intensity record announces after the cadence one each second, so the total lags by its
    // newest second.
    EXPECT_FLOAT_EQ(controller->points.get(), 37);
    EXPECT_FLOAT_EQ(controller->heartRateDataField()->compliance().points.get(), 0); // not scored
    controller->stop();
    // A second stop must be harmless, and the eleventh second sent afterwards must add nothing.
    controller->stop();
    seconds.send(11);
    main.runUntilIdle();
    EXPECT_FLOAT_EQ(controller->cadencePoints.get(), 10);
}

TEST_F(ComplianceControllerTest, TotalTakesTheAnnouncingFieldsPreviousPoints)
{
    const auto controller = make(true, false);
    controller->powerDataField()->compliance().points = 10;
    controller->cadenceDataField()->compliance().points = 5;
    controller->start();
    EXPECT_FLOAT_EQ(controller->points.get(), 15);
    // The new 11 is announced while 10 is still stored, so the total is computed as 10 + 5 = 15.
    // The cadence change to 6 below then finds the 11 stored but its own value still at 5, which
    // gives 11 + 5 = 16.
    controller->powerDataField()->compliance().points = 11;
    EXPECT_FLOAT_EQ(controller->intensityPoints.get(), 11);
    EXPECT_FLOAT_EQ(controller->points.get(), 15);
    controller->cadenceDataField()->compliance().points = 6;
    EXPECT_FLOAT_EQ(controller->cadencePoints.get(), 6);
    EXPECT_FLOAT_EQ(controller->points.get(), 16);
    controller->stop();
}

TEST_F(ComplianceControllerTest, PointsFlourishAtEveryFiftyTotalPoints)
{
    struct Row {
        float total;
        bool shown;
    };
    // The whole part of the total decides: 50.9 counts as 50 and shows, while 49.5 counts as 49
    // and does not. Totals of 0 and -50 are multiples of fifty too, yet must stay hidden.
    const Row rows[] = {{0, false},   {25, false}, {49.5f, false}, {50, true},  {50.9f, true},
                        {51, false},  {99, false}, {100, true},    {150, true}, {150.99f, true},
                        {152, false}, {200, true}, {-50, false}};
    const auto controller = make(true, false);
    controller->start();
    std::vector<bool> seen;
    auto watch =
        controller->presentationPointsAnimation.publisher().sink([&seen](const bool& shown) { seen.push_back(shown); });
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "total " << row.total);
        // The total is read when a field announces: the cadence's announcement brings in the
        // intensity's newest points.
        controller->powerDataField()->compliance().points = row.total;
        controller->cadenceDataField()->compliance().points = 0;
        ASSERT_FLOAT_EQ(controller->points.get(), row.total);
        EXPECT_EQ(controller->presentationPointsAnimation.get(), row.shown);
    }
    // Stored only on a change: the current false, then each switch once.
    EXPECT_EQ(seen, (std::vector<bool>{false, true, false, true, false, true, false}));
    controller->stop();
}

TEST_F(ComplianceControllerTest, HeartRateClassGetsTheBlockTwiceAndScoresHeartRate)
{
    const auto controller = make(false, true);
    Reactive::PassthroughSubject<std::int64_t, Reactive::Never> seconds;
    controller->start();
    controller->subscribeTime(seconds);
    main.runUntilIdle();
    // Zone index 4 becomes zone 5. Equal pulse ends select linear scoring around 70 % of 190 =
    // 133, so the reading set below hits the target and earns the full 5 points.
    controller->newBlock(InfoBlockValue({.zoneValue = 4, .pulseMin = 70, .pulseMax = 70}));
    EXPECT_EQ(controller->heartRateDataField()->zone.get(), 5);
    controller->heartRateDataField()->currentValue = 133;
    seconds.send(1);
    main.runUntilIdle();
    EXPECT_FLOAT_EQ(controller->intensityPoints.get(), 5); // linear, on target, zone 5
    controller->stop();
}

} // namespace
} // namespace VexloWorkout
