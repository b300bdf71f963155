/*
 * Tests the rules that turn workout data fields, ride flags and a tile style into texts, tints,
 * widths and offsets. The fixture tests share one way of building a power and a cadence field:
 * they change a field's limits, connection or value and then ask the rule again, so a result
 * depends on the last values set. The scheduler behind the fields is not run by these tests, so a
 * rule has to see a change without a turn of the loop. The table tests need no fields and pass
 * plain arguments.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Dispatch/VirtualTimeScheduler.h"
#include "Workout/CadenceDataField.h"
#include "Workout/PowerDataField.h"
#include "WorkoutScreen/TileRules.h"

namespace VexloWorkoutScreen {
namespace {

using TileRules::ValueTint;

// Builds a one-minute block. The cadence limits default to 80 and 100, so a caller that cares only
// about power can leave them out.
VexloWorkout::InfoBlockValue block(float powerMin, float powerMax, float cadenceMin = 80, float cadenceMax = 100)
{
    return VexloWorkout::InfoBlockValue({.startSeconds = 0,
                                         .endSeconds = 60,
                                         .powerMin = powerMin,
                                         .powerMax = powerMax,
                                         .cadenceMin = cadenceMin,
                                         .cadenceMax = cadenceMax});
}

// The framework builds a new fixture for each test, so limits and connections changed in one do
// not reach the next.
class TileRulesTest : public testing::Test {
protected:
    // Declared before the fields because both are constructed with it; members are destroyed in
    // reverse order, so it also outlives them.
    Dispatch::VirtualTimeScheduler main;
    // 70...80 % of FTP.
    VexloWorkout::PowerDataField power{main, block(70, 80), 200};
    // The 70 and 80 here are power limits. The cadence limits of this block are the defaults, 80
    // and 100.
    VexloWorkout::CadenceDataField cadence{main, block(70, 80)};
};

TEST_F(TileRulesTest, IntensityTileShowsTheValueWhileConnectedAndTheGoalWithout)
{
    struct Case {
        bool connected;
        float value;
        std::string text;
        ValueTint tint;
        double iconOpacity;
    };
    // The tint is judged on the exact value and the text on the rounded one, so the two can seem
    // to disagree: 80.01 reads 80 and 69.99 reads 70, yet both are errors. In the last row the
    // text is 75, half way between the limits 70 and 80, and not the stored 150.
    const std::vector<Case> cases{
        {true, 70, "70", ValueTint::success, 1.0},   // the minimum is inside
        {true, 80, "80", ValueTint::success, 1.0},   // so is the maximum
        {true, 80.01f, "80", ValueTint::error, 1.0}, // just above
        {true, 69.99f, "70", ValueTint::error, 1.0}, // just below
        {true, 1034, "1034", ValueTint::error, 1.0}, // every digit kept
        {false, 150, "75", ValueTint::white, 0.6},   // no device: the goal in white
    };
    // One field serves all the rows, so each row sets both the connection and the value and leaves
    // nothing over from the row before.
    for (const auto& c : cases) {
        power.setConnected(c.connected);
        power.currentValue = c.value;
        const auto shown = TileRules::intensityField(power);
        EXPECT_EQ(shown.valueText, c.text) << c.value;
        EXPECT_EQ(shown.valueTint, c.tint) << c.value;
        EXPECT_DOUBLE_EQ(shown.iconOpacity, c.iconOpacity);
        EXPECT_EQ(shown.showsGauge, c.connected);
        EXPECT_EQ(shown.caption, std::optional<std::string>("% FTP")) << "the caption shows in both states";
        EXPECT_EQ(shown.iconName, "icon-power");
    }
    // The cadence caption does change with the connection, unlike the power caption above, so both
    // states are set in turn.
    cadence.setConnected(false);
    EXPECT_EQ(TileRules::intensityField(cadence).caption, std::optional<std::string>("GOAL"));
    cadence.setConnected(true);
    EXPECT_EQ(TileRules::intensityField(cadence).caption, std::optional<std::string>(""))
        << "an empty caption keeps its column";
}

TEST_F(TileRulesTest, GaugeMarkerTravelsFromTheBottomToTheTop)
{
    // Limits of 10 and 20 put the middle at 15. Positions count from the top, so a higher value
    // gives a smaller centre.
    power.min = 10;
    power.max = 20;
    struct Case {
        StyleIngameComponents style;
        double side;
        float value;
        double centre;
    };
    // At side 40 the marker travels from 35.5 up to 5, a way of 30.5. A value of 15 is half of the
    // range, so the centre is 35.5 - 0.5 * 30.5 = 20.25.
    const std::vector<Case> cases{
        {StyleIngameComponents::small, 40, 10, 35.5},  // at the minimum
        {StyleIngameComponents::small, 40, 5, 35.5},   // below it: pinned to the bottom
        {StyleIngameComponents::small, 40, 20, 5},     // at the maximum
        {StyleIngameComponents::small, 40, 99, 5},     // above it: pinned to the top
        {StyleIngameComponents::small, 40, 15, 20.25}, // half way
        {StyleIngameComponents::normal, 40, 15, 20.25}, {StyleIngameComponents::big, 60, 10, 53.5},
        {StyleIngameComponents::big, 60, 20, 7},
    };
    for (const auto& c : cases) {
        power.currentValue = c.value;
        EXPECT_DOUBLE_EQ(TileRules::markerCentreFromTop(power, c.side, c.style), c.centre)
            << static_cast<int>(c.style) << " " << c.value;
    }
    // With both limits at 0 the range has no width, and a share of it would mean dividing by zero.
    // The marker must rest at the bottom even though 50 is above the maximum, which in the table
    // pins it to the top.
    power.min = 0;
    power.max = 0;
    power.currentValue = 50;
    EXPECT_DOUBLE_EQ(TileRules::markerCentreFromTop(power, 40, StyleIngameComponents::small), 35.5)
        << "a maximum of 0 keeps the marker at the bottom";
    // Both lengths are 0.6 of the gauge column widths that SizesByStyle expects, 40 and 60.
    EXPECT_DOUBLE_EQ(TileRules::centreLineLength(StyleIngameComponents::small), 24);
    EXPECT_DOUBLE_EQ(TileRules::centreLineLength(StyleIngameComponents::big), 36);
}

TEST(TileRulesTables, TopBarShowsHeartRateOnlyInAPowerRideAndDistanceOnlyWithASource)
{
    struct Case {
        bool powerTraining, heartRateConnected, speed, powerConnected, hasDistance;
        bool heartRate, distance;
    };
    // Heart rate needs a power ride and a connected strap. Distance needs a known distance and at
    // least one source, speed or power; neither half is enough, as the fourth and fifth rows show.
    const std::vector<Case> cases{
        {true, true, true, true, true, true, true},
        {false, true, true, true, true, false, true},  // a heart-rate ride never shows it here
        {true, false, false, true, true, false, true}, // no strap; power alone gives distance
        {true, true, true, false, false, true, false}, // no distance yet
        {true, true, false, false, true, true, false}, // distance without any source
        {true, true, true, false, true, true, true},   // a speed source alone
    };
    for (const auto& c : cases) {
        const auto shown =
            TileRules::topBar(c.powerTraining, c.heartRateConnected, c.speed, c.powerConnected, c.hasDistance);
        EXPECT_EQ(shown.heartRate, c.heartRate);
        EXPECT_EQ(shown.distance, c.distance);
    }
}

TEST(TileRulesTables, SizesByStyle)
{
    struct Case {
        StyleIngameComponents style;
        double tileHeight;
        int valueFont;
        double icon;
        double gauge;
        double connectedWidth;
        double labelHeight;
    };
    // small and normal differ only in the value font and the icon; big changes every size in the
    // table.
    const std::vector<Case> cases{
        {StyleIngameComponents::small, 80, 32, 24, 40, 184, 24},
        {StyleIngameComponents::normal, 80, 40, 32, 40, 184, 24},
        {StyleIngameComponents::big, 120, 56, 48, 60, 200, 40},
    };
    for (const auto& c : cases) {
        const auto tile = StyleMetrics::intensityTile(c.style);
        EXPECT_DOUBLE_EQ(tile.tileHeight, c.tileHeight);
        EXPECT_EQ(tile.valueFontSize, c.valueFont);
        EXPECT_DOUBLE_EQ(tile.iconHeight, c.icon);
        EXPECT_DOUBLE_EQ(tile.gaugeColumnWidth, c.gauge);
        EXPECT_DOUBLE_EQ(TileRules::sideTileWidth(c.style, true), c.connectedWidth);
        EXPECT_DOUBLE_EQ(TileRules::sideTileWidth(c.style, false), 120) << "a tile without device";
        EXPECT_DOUBLE_EQ(StyleMetrics::infoBlock(c.style).labelHeight, c.labelHeight);
    }
    // The style is the same in both lines, so the second argument alone moves the padding between
    // 32 and 64.
    EXPECT_DOUBLE_EQ(StyleMetrics::topBar(StyleIngameComponents::big, true).verticalPadding, 64);
    EXPECT_DOUBLE_EQ(StyleMetrics::topBar(StyleIngameComponents::big, false).verticalPadding, 32);
    // The expected numbers are written with two decimals, so these two checks allow a difference
    // of 0.01 where the others compare doubles almost exactly.
    EXPECT_NEAR(TileRules::tileIconMaxHeight(32), 24.06, 0.01);
    EXPECT_NEAR(TileRules::flourishOffsetX(48), -52.09, 0.01);
}

TEST(TileRulesTables, HalfWayFlagAndSecondsIntoTheBlock)
{
    EXPECT_TRUE(TileRules::isBeforeMiddle(900, 1800)) << "exactly half way is still before";
    EXPECT_FALSE(TileRules::isBeforeMiddle(901, 1800));
    EXPECT_TRUE(TileRules::isBeforeMiddle(0, 1800));
    // A plain test of time against half the length would accept 0 and 0, so a length of 0 has to
    // be treated as a case of its own.
    EXPECT_FALSE(TileRules::isBeforeMiddle(0, 0)) << "a class of length 0 is past its middle at once";
    EXPECT_FALSE(TileRules::isBeforeMiddle(5, 0));
    // The difference is 7.3 and cutting it would give 7. The expected 8 is what 20 - 12 gives.
    EXPECT_EQ(TileRules::currentTimeOfBlock(20, 12.7f), 8);
    EXPECT_EQ(TileRules::currentTimeOfBlock(20, 0), 20);
}

TEST(TileRulesTables, ZoneGraphTagsAndSizes)
{
    using Offsets = TileRules::ZoneGraphTagOffsets;
    struct Case {
        StyleIngameComponents style;
        bool beforeMiddle;
        // Distances from the marker to the left edge of the zone tag and then of the time tag. The
        // big numbers fit the layout described below with tags 64 and 128 wide and a gap of 4: 64
        // + 4 = 68, 1 - 64 = -63 and -63 - 4 - 128 = -195.
        Offsets offsets;
    };
    // normal: zone tag xm...xm+40 and time tag xm+44...xm+116 before the middle; xm-39...xm+1
    // and xm-115...xm-43 after it.
    for (const auto& c : std::vector<Case>{{StyleIngameComponents::normal, true, {0, 44}},
                                           {StyleIngameComponents::normal, false, {-39, -115}},
                                           {StyleIngameComponents::small, false, {-39, -115}},
                                           {StyleIngameComponents::big, true, {0, 68}},
                                           {StyleIngameComponents::big, false, {-63, -195}}}) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.style) << " before " << c.beforeMiddle);
        EXPECT_EQ(TileRules::zoneGraphTagOffsets(c.style, c.beforeMiddle), c.offsets);
    }
    const auto big = StyleMetrics::zoneGraph(StyleIngameComponents::big);
    EXPECT_DOUBLE_EQ(big.lineWidth, 8);
    // Written as a product to hold the height to five line widths, here 5 * 8 = 40, so changing
    // one without the other fails.
    EXPECT_DOUBLE_EQ(big.graphHeight, 5 * big.lineWidth);
    EXPECT_DOUBLE_EQ(big.markerLineWidth, 2);
    EXPECT_DOUBLE_EQ(big.tagHeight, 40);
    EXPECT_EQ(big.tagFontSize, 24);
    const auto small = StyleMetrics::zoneGraph(StyleIngameComponents::small);
    EXPECT_DOUBLE_EQ(small.graphHeight, 20);
    EXPECT_DOUBLE_EQ(small.zoneTagWidth, 40);
    EXPECT_DOUBLE_EQ(small.timeTagWidth, 72);
    // A block from 20 s to 100 s: 20 s ridden leaves 01:00, 79 s leaves 00:01.
    EXPECT_EQ(TileRules::blockRemainingText(80.0f, 20), "01:00");
    EXPECT_EQ(TileRules::blockRemainingText(80.0f, 79), "00:01");
    // 80.9 is cut to 80, which reads 01:20; rounding it would give 01:21.
    EXPECT_EQ(TileRules::blockRemainingText(80.9f, 0), "01:20") << "the block's length is truncated";
    EXPECT_EQ(TileRules::blockRemainingText(4500.0f, 0), "75:00") << "hours stay in the minutes";
}

} // namespace
} // namespace VexloWorkoutScreen
