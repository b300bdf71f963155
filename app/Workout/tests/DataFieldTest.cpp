/*
 * Checks the power, cadence and heart-rate fields: how a training block becomes a range, goal and
 * zone, and how a running field judges and scores its readings. Assigning a value updates validity
 * at once, while assigning a time queues scoring on the scheduler. Scoring needs start first and
 * then a drained queue; start itself also delivers the current second once. Tests therefore
 * usually drain after start, while the value is still 0 and out of range, so that this delivery
 * earns nothing.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "VexloConstants/Zones.h"
#include "Workout/CadenceDataField.h"
#include "Workout/HeartRateDataField.h"
#include "Workout/PowerDataField.h"

namespace VexloWorkout {
namespace {

using VexloConstants::Zones;

// The limits are percentages, not watts, and the zone is an index from 0, so index 2 is shown as
// zone 3. The designated initializers have to stay in the order in which the members are declared.
InfoBlockValue powerBlock(float low, float high, std::int64_t zoneValue)
{
    return InfoBlockValue({.zoneValue = zoneValue, .powerMin = low, .powerMax = high});
}

class DataFieldTest : public testing::Test {
protected:
    Dispatch::VirtualTimeScheduler main;
};

TEST_F(DataFieldTest, PowerFieldFromBlocksTable)
{
    struct Row {
        float low, high;
        std::int64_t zoneValue;
        float min, max, goal;
        bool linear;
        std::int64_t zone;
    };
    // Equal ends turn on linear scoring and widen the range by 10 % each way: 100 becomes 90...110
    // with the goal still 100. Different ends are kept and the goal is their midpoint, (76 + 90) /
    // 2 = 83. Zone indexes outside the table, such as 9 and -1, fall back to zone 1.
    const Row rows[] = {
        {76, 90, 2, 76, 90, 83, false, 3},
        {100, 100, 3, 90, 110, 100, true, 4},
        {50, 60, 9, 50, 60, 55, false, 1},
        {50, 60, -1, 50, 60, 55, false, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.low << "..." << row.high << " zone index " << row.zoneValue);
        auto field = std::make_shared<PowerDataField>(main, powerBlock(row.low, row.high, row.zoneValue), 250);
        EXPECT_FLOAT_EQ(field->min.get(), row.min);
        EXPECT_FLOAT_EQ(field->max.get(), row.max);
        EXPECT_FLOAT_EQ(field->goal.get(), row.goal);
        EXPECT_EQ(field->isLinearCompliance(), row.linear);
        EXPECT_EQ(field->zone.get(), row.zone);
        // Zones count from 1 and the table from 0. The expected zones are all at least 1, so the
        // cast never sees a negative number.
        EXPECT_EQ(field->colorZone.get(), Zones::powerZones()[static_cast<std::size_t>(row.zone - 1)].color());
        EXPECT_EQ(field->iconName(), "icon-power");
        // There is no caption until setConnected has been called for the first time.
        EXPECT_FALSE(field->field().has_value());
    }
}

TEST_F(DataFieldTest, PowerFieldWattsAndCaption)
{
    auto field = std::make_shared<PowerDataField>(main, powerBlock(76, 90, 2), 250);
    field->currentValue = 83;
    // 83 % of 250 is 207.5, reported as the whole number 208. The field with a reference of 0 must
    // give 0 watts.
    EXPECT_FLOAT_EQ(field->watts(), 208);
    auto noFtp = std::make_shared<PowerDataField>(main, powerBlock(76, 90, 2), 0);
    noFtp->currentValue = 83;
    EXPECT_FLOAT_EQ(noFtp->watts(), 0);
    // Unlike the cadence caption, this one does not depend on the connection.
    for (const bool connected : {false, true}) {
        field->setConnected(connected);
        EXPECT_EQ(field->field(), "% FTP");
        EXPECT_EQ(field->isConnected(), connected);
    }
}

TEST_F(DataFieldTest, NewBlockAnnouncesInOrderAndKeepsValueAndPoints)
{
    auto field = std::make_shared<PowerDataField>(main, powerBlock(76, 90, 2), 250);
    field->start();
    main.runUntilIdle(); // the current second is delivered once on start, scoring value 0
    field->currentValue = 80;
    field->currentTime = 1;
    main.runUntilIdle();
    const float points = field->compliance().points.get();
    EXPECT_FLOAT_EQ(points, 3);

    std::vector<std::string> order;
    // Holds the subscriptions for the rest of the test. It is declared after the vector the sinks
    // write to, so it is destroyed first and no sink can outlive that vector.
    Reactive::CancellableSet watching;
    watching.insert(field->zone.publisher().sink([&](const std::int64_t&) { order.emplace_back("zone"); }));
    watching.insert(
        field->colorZone.publisher().sink([&](const VexloConstants::Color&) { order.emplace_back("colorZone"); }));
    watching.insert(field->max.publisher().sink([&](const float&) { order.emplace_back("max"); }));
    watching.insert(field->min.publisher().sink([&](const float&) { order.emplace_back("min"); }));
    watching.insert(field->goal.publisher().sink([&](const float&) { order.emplace_back("goal"); }));
    // Each sink was called once with the current value on subscribing; those entries are dropped
    // so that only the new block's announcements remain.
    order.clear();
    field->newBlock(powerBlock(100, 100, 4));
    // The goal comes last, so an observer of the goal finds both new ends already in place.
    EXPECT_EQ(order, (std::vector<std::string>{"zone", "colorZone", "max", "min", "goal"}));
    EXPECT_FLOAT_EQ(field->currentValue.get(), 80);
    EXPECT_FLOAT_EQ(field->compliance().points.get(), points);
    EXPECT_TRUE(field->isLinearCompliance());
    field->stop();
}

TEST_F(DataFieldTest, ValidityColourAndGaugeTable)
{
    struct Row {
        float min, max, value;
        bool valid;
        float gauge; // of a gauge 100 long
    };
    // The gauge is the value's share of the range, held within its ends: 90 in 80...100 gives (90
    // - 80) / 20 * 100 = 50, and 101 stays at 100. An empty range gives 0, even when the value
    // equals both ends and is valid. The -10...0 row also stays at 0 although its value is valid
    // and lies midway.
    const Row rows[] = {
        {80, 100, 80, true, 0},     {80, 100, 100, true, 100}, {80, 100, 90, true, 50}, {80, 100, 79, false, 0},
        {80, 100, 101, false, 100}, {0, 0, 5, false, 0},       {90, 90, 90, true, 0},   {-10, 0, -5, true, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.min << "..." << row.max << " value " << row.value);
        auto field = std::make_shared<PowerDataField>(main, powerBlock(50, 60, 0), 250);
        // The ends are assigned directly because a block with equal ends would be widened, and
        // 90...90 could not be tested.
        field->max = row.max;
        field->min = row.min;
        field->start();
        // Validity is read right after this assignment without running the scheduler, unlike the
        // points.
        field->currentValue = row.value;
        EXPECT_EQ(field->isValid.get(), row.valid);
        EXPECT_EQ(field->valueColor(), row.valid ? DataField::ValueColor::success : DataField::ValueColor::error);
        EXPECT_FLOAT_EQ(field->gaugePosition(100), row.gauge);
        field->stop();
    }
}

TEST_F(DataFieldTest, ScoringRunsOnALaterTurnAndAnimatesAtMultiplesOf25)
{
    struct Row {
        float pointsBefore;
        bool animates;
    };
    // Range mode, zone 1: each scored second earns 1 point on top of the points before.
    const Row rows[] = {{24.0f, false}, {49.0f, true}, {48.6f, true}, {49.5f, false}, {73.5f, true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.pointsBefore);
        auto field = std::make_shared<PowerDataField>(main, powerBlock(50, 60, 0), 250);
        field->compliance().points = row.pointsBefore;
        field->start();
        main.runUntilIdle();
        field->currentValue = 55;
        field->currentTime = 1;
        EXPECT_FLOAT_EQ(field->compliance().points.get(), row.pointsBefore); // not yet: a later turn
        main.runUntilIdle();
        EXPECT_FLOAT_EQ(field->compliance().points.get(), row.pointsBefore + 1);
        EXPECT_EQ(field->presentAnimation.get(), row.animates);
        field->stop();
    }
}

TEST_F(DataFieldTest, RepeatedAssignmentsScoreAgainAndStopEndsScoring)
{
    auto field = std::make_shared<PowerDataField>(main, powerBlock(50, 60, 1), 250);
    field->start();
    main.runUntilIdle();
    field->currentValue = 55;
    field->currentTime = 7;
    main.runUntilIdle();
    // Assigning the same second again still counts as a new one: zone 2 earns 2 points each time,
    // 4 in all.
    field->currentTime = 7;
    main.runUntilIdle();
    EXPECT_FLOAT_EQ(field->compliance().points.get(), 4);
    field->stop();
    field->stop();
    field->currentTime = 8;
    // 200 lies outside 50...60 and would make a running field invalid, so a flag that stays true
    // proves that validity checks have stopped as well.
    field->currentValue = 200;
    main.runUntilIdle();
    EXPECT_FLOAT_EQ(field->compliance().points.get(), 4);
    EXPECT_TRUE(field->isValid.get()); // no longer evaluated
}

TEST_F(DataFieldTest, ScoringAfterTheFieldIsGoneDoesNothing)
{
    auto field = std::make_shared<PowerDataField>(main, powerBlock(50, 60, 1), 250);
    field->start();
    field->currentTime = 1;
    // Scoring is already queued when the test gives up its only owner. Queued work must therefore
    // check that the field still exists when it runs, rather than rely on a plain reference to it.
    field.reset();
    EXPECT_NO_FATAL_FAILURE(main.runUntilIdle());
}

TEST_F(DataFieldTest, TextsAndIdentity)
{
    auto a = std::make_shared<CadenceDataField>(main, InfoBlockValue{});
    auto b = std::make_shared<CadenceDataField>(main, InfoBlockValue({.cadenceMin = 90, .cadenceMax = 90}));
    a->currentValue = 5;
    b->currentValue = 120;
    EXPECT_EQ(a->formattedValue(), "05");
    EXPECT_EQ(b->formattedValue(), "120");
    EXPECT_EQ(b->formattedMin(), "81");
    EXPECT_EQ(b->formattedMax(), "99");
    EXPECT_EQ(b->formattedGoal(), "90");
    // Equality ignores both reading and range: these two fields differ in each and are still
    // equal, while a power field is not. Equal fields must also hash alike, or unordered
    // containers would treat them as different keys.
    EXPECT_TRUE(*a == *b);
    EXPECT_EQ(std::hash<DataField>{}(*a), std::hash<DataField>{}(*b));
    auto power = std::make_shared<PowerDataField>(main, powerBlock(50, 60, 1), 250);
    EXPECT_FALSE(*a == *power);
}

TEST_F(DataFieldTest, CadenceFieldTable)
{
    struct Row {
        float cadenceMin, cadenceMax, min, max;
        bool linear;
        float goal;
        double rpm;
    };
    // An end of 0 counts as not given and becomes 40 or 120. Linear scoring follows from the
    // block's own ends being equal, so 0 and 0 stay linear although the range becomes 40...120.
    // The last column is half the seconds of one turn at the goal: 60 / 80 / 2 = 0.375.
    const Row rows[] = {
        {0, 0, 40, 120, true, 80, 0.375},
        {90, 90, 81, 99, true, 90, 60.0 / 90 / 2},
        {80, 100, 80, 100, false, 90, 60.0 / 90 / 2},
        {0, 95, 40, 95, false, 67.5f, 60.0 / 67.5 / 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.cadenceMin << "..." << row.cadenceMax);
        auto field = std::make_shared<CadenceDataField>(
            main, InfoBlockValue({.cadenceMin = row.cadenceMin, .cadenceMax = row.cadenceMax}));
        EXPECT_FLOAT_EQ(field->min.get(), row.min);
        EXPECT_FLOAT_EQ(field->max.get(), row.max);
        EXPECT_EQ(field->isLinearCompliance(), row.linear);
        EXPECT_FLOAT_EQ(field->goal.get(), row.goal);
        EXPECT_NEAR(field->rpm.get(), row.rpm, 1e-6);
        EXPECT_EQ(field->iconName(), "icon-cadence");
    }
}

TEST_F(DataFieldTest, CadenceRpmPublishesOnlyWhenTheGoalChangesAndCaptionFollowsTheSensor)
{
    auto field = std::make_shared<CadenceDataField>(main, InfoBlockValue({.cadenceMin = 80, .cadenceMax = 100}));
    int announced = 0;
    auto watching = field->rpm.publisher().sink([&](const double&) { ++announced; });
    // The range changes from 80...100 to 81...99, but the goal stays 90, so nothing is published.
    field->newBlock(InfoBlockValue({.cadenceMin = 90, .cadenceMax = 90}));
    EXPECT_EQ(announced, 1); // the current value only
    // An empty block moves the goal to 80, which does publish.
    field->newBlock(InfoBlockValue{});
    EXPECT_EQ(announced, 2);
    field->setConnected(false);
    EXPECT_EQ(field->field(), "GOAL");
    field->setConnected(true);
    EXPECT_EQ(field->field(), "");
}

TEST_F(DataFieldTest, HeartRateFieldTable)
{
    struct Row {
        float pulseMin, pulseMax, fcMax, min, max, goal;
        bool linear;
        std::int64_t zoneValue, zone;
    };
    // The block gives percentages of fcMax: 60 and 70 % of 190 are 114 and 133. Equal ends of 75 %
    // give 142.5, widened by 10 % to 128.25...156.75. With fcMax at 0 the range and goal are all
    // 0, yet scoring stays non-linear because that depends on the block's ends.
    const Row rows[] = {
        {60, 70, 190, 114, 133, 123.5f, false, 3, 4},
        {75, 75, 190, 128.25f, 156.75f, 142.5f, true, 1, 2},
        {0, 0, 190, 0, 0, 0, true, 7, 1},
        {60, 70, 0, 0, 0, 0, false, 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.pulseMin << "..." << row.pulseMax << " of " << row.fcMax);
        auto field = std::make_shared<HeartRateDataField>(
            main, InfoBlockValue({.zoneValue = row.zoneValue, .pulseMin = row.pulseMin, .pulseMax = row.pulseMax}),
            row.fcMax);
        EXPECT_FLOAT_EQ(field->min.get(), row.min);
        EXPECT_FLOAT_EQ(field->max.get(), row.max);
        EXPECT_FLOAT_EQ(field->goal.get(), row.goal);
        EXPECT_EQ(field->isLinearCompliance(), row.linear);
        EXPECT_EQ(field->zone.get(), row.zone);
        EXPECT_EQ(field->iconName(), "icon-heartrate");
    }
}

TEST_F(DataFieldTest, HeartRateFieldScoresWithItsZone)
{
    auto field = std::make_shared<HeartRateDataField>(
        main, InfoBlockValue({.zoneValue = 3, .pulseMin = 60, .pulseMax = 70}), 190);
    field->start();
    main.runUntilIdle();
    // 120 lies inside 114...133, so one second earns the full scale of zone 4, which comes from
    // index 3.
    field->currentValue = 120;
    field->currentTime = 1;
    main.runUntilIdle();
    EXPECT_FLOAT_EQ(field->compliance().points.get(), 4);
    field->stop();
}

} // namespace
} // namespace VexloWorkout
