/*
 * Checks how a gauge tile animates: its marker, its swinging dots and its track colour. Each test
 * builds a data field, puts a DataFieldTileModel over it and records the tile's change signals
 * while virtual time moves. A new value is assigned to the field, runUntilIdle delivers it, and
 * advance then plays the glide, so positions at half time can be checked exactly. The tiles take
 * the fixture's single motion clock, which is what lets two of them move on the same steps.
 */
#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "DataFieldTileModel.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "VexloDezedozUI/ColorTheme.h"
#include "Workout/CadenceDataField.h"
#include "Workout/PowerDataField.h"

namespace VexloWorkoutScreen {
namespace {

using namespace std::chrono_literals;

// Power is fixed at 70 to 80, so tests pick values against those bounds. The target cadence is the
// middle of the given range: 80 and 100 make 90 rpm.
VexloWorkout::InfoBlockValue block(float cadenceMin, float cadenceMax)
{
    return VexloWorkout::InfoBlockValue({.startSeconds = 0,
                                         .endSeconds = 60,
                                         .powerMin = 70,
                                         .powerMax = 80,
                                         .cadenceMin = cadenceMin,
                                         .cadenceMax = cadenceMax});
}

class DataFieldTileModelTest : public testing::Test {
protected:
    // Declared before motion, which is constructed from it and must be destroyed first.
    Dispatch::VirtualTimeScheduler main;
    HudMotionClock motion{main, GaugeGlide::frameInterval};
};

TEST_F(DataFieldTileModelTest, TheMarkerGlidesOnWholePointsAndNoTickOutlivesTheGlide)
{
    auto power = std::make_shared<VexloWorkout::PowerDataField>(main, block(80, 100), 200);
    power->setConnected(true);
    power->currentValue = 70; // the minimum: the marker at the bottom of the big style's 60
    DataFieldTileModel tile(main, motion, power, StyleIngameComponents::big);
    EXPECT_EQ(tile.markerTop(), 48) << "centre 53.5 less half the 12-point marker, rounded";
    std::vector<double> drawn;
    QObject::connect(&tile, &DataFieldTileModel::markerTopChanged, [&] { drawn.push_back(tile.markerTop()); });

    power->currentValue = 80; // the maximum: centre 7
    // Delivers the new value without spending any glide time, so the 250 ms that follow are
    // exactly half of the glide.
    main.runUntilIdle();
    EXPECT_TRUE(drawn.empty()) << "the glide starts where the marker is";
    main.advance(250ms);
    ASSERT_FALSE(drawn.empty());
    // The midpoint of the unrounded tops: (47.5 + 1) / 2 = 24.25. The tolerance allows for
    // whole-point steps.
    EXPECT_NEAR(drawn.back(), 24.25, 4) << "about half way at half time";
    // Together with the 250 ms before it this makes 550 ms, just past the half-second glide. The
    // marker ends at centre 7 less 6, which is 1.
    main.advance(300ms);
    EXPECT_EQ(tile.markerTop(), 1);
    for (std::size_t i = 1; i < drawn.size(); ++i) {
        EXPECT_LT(drawn[i], drawn[i - 1]) << "a change only when the marker has moved a whole point";
        EXPECT_EQ(drawn[i], static_cast<int>(drawn[i]));
    }
    EXPECT_FALSE(main.nextDeadline().has_value()) << "nothing ticks once the marker has arrived";

    const auto changes = drawn.size();
    tile.refresh();
    // Assigning the same value again must not wake the clock, or an idle tile would keep ticking
    // with each repeated reading.
    power->currentValue = 80;
    main.runUntilIdle();
    EXPECT_FALSE(main.nextDeadline().has_value()) << "an unchanged value starts no glide";
    EXPECT_EQ(drawn.size(), changes);
}

TEST_F(DataFieldTileModelTest, TheDotsStepAtTheTargetCadenceAndANewTargetRestartsThem)
{
    auto cadence = std::make_shared<VexloWorkout::CadenceDataField>(main, block(80, 100)); // 90 rpm
    // Held by pointer so that the test can destroy the tile while the scheduler lives on.
    auto tile = std::make_unique<DataFieldTileModel>(main, motion, cadence, StyleIngameComponents::big);
    int steps = 0;
    int secondSteps = 0;
    QObject::connect(tile.get(), &DataFieldTileModel::firstDotSizeChanged, [&] { ++steps; });
    QObject::connect(tile.get(), &DataFieldTileModel::secondDotSizeChanged, [&] { ++secondSteps; });
    EXPECT_EQ(tile->bigDotSize(), 20);
    EXPECT_EQ(tile->firstDotSize(), 20);
    EXPECT_EQ(tile->secondDotSize(), 10);

    main.advance(1s);
    // At 90 rpm the dots swap sizes three times a second, and each swap takes ten steps between 20
    // and 10, so one second holds 30 steps of about 33 ms.
    EXPECT_EQ(steps, 30) << "ten one-point steps every third of a second";
    EXPECT_EQ(secondSteps, 30) << "the other dot on the same steps";
    EXPECT_EQ(tile->firstDotSize(), 10) << "three swaps: there, back and there again";
    EXPECT_EQ(tile->secondDotSize(), 20);

    steps = 0;
    // The range differs but its middle is still 90, so the dots must not restart. Three steps in
    // 100 ms take the first dot from 10 to 13.
    cadence->newBlock(block(90, 90)); // the same tempo: the swing goes on
    main.runUntilIdle();
    main.advance(100ms);
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(tile->firstDotSize(), 13) << "on its way back";

    cadence->newBlock(block(60, 60)); // 60 rpm: half a second a swap
    main.runUntilIdle();
    EXPECT_EQ(tile->firstDotSize(), 20) << "a new tempo starts from rest";
    main.advance(100ms);
    // Half a second over ten steps is 50 ms a step, so 100 ms shrink the dot from 20 to 18.
    EXPECT_EQ(tile->firstDotSize(), 18) << "a step every 50 ms";

    tile.reset();
    main.advance(1s); // no tick reaches the model once it is gone (the sanitizers watch)
    EXPECT_FALSE(main.nextDeadline().has_value()) << "the dots' tempo went with them";
}

TEST_F(DataFieldTileModelTest, TheMarkersMoveOnTheDotsStepsSoOneFrameCarriesBoth)
{
    auto cadence = std::make_shared<VexloWorkout::CadenceDataField>(main, block(80, 100)); // 90 rpm
    cadence->setConnected(true);
    auto power = std::make_shared<VexloWorkout::PowerDataField>(main, block(80, 100), 200);
    power->setConnected(true);
    power->currentValue = 70;
    DataFieldTileModel cadenceTile(main, motion, cadence, StyleIngameComponents::big);
    DataFieldTileModel powerTile(main, motion, power, StyleIngameComponents::big);
    std::vector<Dispatch::TimePoint> steps;
    std::vector<Dispatch::TimePoint> moves;
    QObject::connect(&cadenceTile, &DataFieldTileModel::firstDotSizeChanged, [&] { steps.push_back(main.now()); });
    for (auto* tile : {&cadenceTile, &powerTile}) {
        QObject::connect(tile, &DataFieldTileModel::markerTopChanged, [&] { moves.push_back(main.now()); });
    }
    main.advance(10ms); // between two of the dots' steps
    const auto changedAt = main.now();
    power->currentValue = 80;
    cadence->currentValue = 100;
    main.advance(1s);

    // The clock stands at 1010 ms, and the 31st step would come at about 1033 ms.
    EXPECT_EQ(steps.size(), 30U) << "the glides take nothing from the dots' tempo";
    ASSERT_FALSE(moves.empty());
    for (const auto& move : moves) {
        // Exact equality works because virtual time stands still while one tick's callbacks run.
        EXPECT_TRUE(std::ranges::find(steps, move) != steps.end()) << "a marker moved between two dots' steps";
    }
    EXPECT_EQ(powerTile.markerTop(), 1) << "the glide still arrives";
    // At 90 rpm a step lasts 33.3 ms, so a glide that ends between two steps finishes on the next,
    // at most 34 ms late.
    EXPECT_LE(moves.back(), changedAt + GaugeGlide::duration + 34ms) << "within a step of its half second";
}

TEST_F(DataFieldTileModelTest, TheTrackGlidesBetweenItsColoursWithTheMarker)
{
    const auto& theme = VexloDezedozUI::ColorCatalogue::darkTheme();
    const auto qColor = [](VexloDezedozUI::Rgba rgba) {
        return QColor::fromRgb(rgba.red, rgba.green, rgba.blue, rgba.alpha);
    };
    const QColor success = qColor(theme.color(VexloDezedozUI::Palette::success));
    const QColor error = qColor(theme.color(VexloDezedozUI::Palette::error));
    // The channel bounds are inclusive because both colours may share a channel value; the last
    // two comparisons rule out the end colours themselves.
    const auto between = [](const QColor& colour, const QColor& a, const QColor& b) {
        const auto inside = [](int value, int one, int other) {
            return value >= std::min(one, other) && value <= std::max(one, other);
        };
        return inside(colour.red(), a.red(), b.red()) && inside(colour.green(), a.green(), b.green()) &&
               inside(colour.blue(), a.blue(), b.blue()) && colour != a && colour != b;
    };
    auto power = std::make_shared<VexloWorkout::PowerDataField>(main, block(80, 100), 200);
    power->setConnected(true);
    power->currentValue = 75;
    DataFieldTileModel tile(main, motion, power, StyleIngameComponents::big);
    EXPECT_EQ(tile.trackColor(), success) << "the first colour is taken at once";
    int changes = 0;
    QObject::connect(&tile, &DataFieldTileModel::trackColorChanged, [&] { ++changes; });

    struct Case {
        const char* name;
        double value;
        QColor to;
        QColor from;
    };
    // The order matters, since one tile runs through the cases and each starts from the colour the
    // previous one left. With a range of 70 to 80, 90 falls outside while both bounds count as
    // inside.
    const std::vector<Case> cases{{"out of range", 90, error, success},
                                  {"back in range", 80, success, error},
                                  {"still in range", 70, success, success}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        changes = 0;
        power->currentValue = c.value;
        main.runUntilIdle();
        main.advance(250ms);
        // With equal ends there is nothing in between, so that case is covered by the count of
        // changes below.
        if (c.from != c.to) {
            EXPECT_TRUE(between(tile.trackColor(), c.from, c.to)) << "half way at half time, not a jump";
        }
        main.advance(300ms);
        EXPECT_EQ(tile.trackColor(), c.to);
        EXPECT_EQ(changes > 0, c.from != c.to);
        EXPECT_FALSE(main.nextDeadline().has_value()) << "nothing ticks once the colour has arrived";
    }
}

} // namespace
} // namespace VexloWorkoutScreen
