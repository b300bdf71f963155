/*
 * Tests the HUD's metric grid, gear shift limits and ERG selector as functions from plain input to
 * a comparable result. The grid tests fill a Figures, pass it to metricsGrid with a locale and
 * read the answer by row and column, so the order of rows and cells is part of what they fix. The
 * first test compares captions alone, the second whole cells with icon, text and height. The
 * second test also keeps changing one Figures from top to bottom, so its later expectations depend
 * on the assignments before them.
 */
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "WorkoutScreen/MenuInGameHud.h"

namespace VexloWorkoutScreen {
namespace {

using Foundation::Locale;
using MenuInGameHud::Figures;
using MenuInGameHud::Metric;

// The two locales differ in the distance unit: 1500.0 reads "1.5" with the Km caption in en_GB and
// "0.93" with Mi in en_US.
const Locale english("en_GB");
const Locale american("en_US");

/// The captions of a grid, row by row.
std::vector<std::vector<std::string>> captions(const std::vector<std::vector<Metric>>& grid)
{
    std::vector<std::vector<std::string>> rows;
    for (const auto& row : grid) {
        // The row is added before its cells are visited, so a row without cells would still show
        // up in the comparison as an empty list.
        rows.emplace_back();
        for (const auto& metric : row) {
            rows.back().push_back(metric.field);
        }
    }
    return rows;
}

TEST(MenuInGameHudTest, TheGridsRowsFollowTheStrapAndTheDistance)
{
    struct Case {
        const char* name;
        bool strap;
        // No value and zero are different inputs. Without a value the last row holds the two
        // separate point cells; with 0.0 it holds the Km cell and one points total.
        std::optional<double> distance;
        std::vector<std::vector<std::string>> rows;
    };
    const std::vector<std::string> times{"PLAYER.LABEL.COUNT.DOWN.TIME", "PLAYER.LABEL.CURRENT.TIME"};
    const std::vector<std::string> points{"activity_section_points_intensity", "activity_section_points_cadence"};
    for (const auto& c : std::vector<Case>{
             {"no strap, no distance", false, std::nullopt, {times, {"KCal"}, points}},
             {"a strap", true, std::nullopt, {times, {"KCal", "profile_BPM"}, points}},
             {"a distance of zero counts",
              true,
              0.0,
              {times, {"KCal", "profile_BPM"}, {"Km", "activity_section_points_title"}}},
         }) {
        SCOPED_TRACE(c.name);
        Figures figures;
        figures.isHeartRateConnected = c.strap;
        figures.distance = c.distance;
        EXPECT_EQ(captions(MenuInGameHud::metricsGrid(figures, english)), c.rows);
    }
}

TEST(MenuInGameHudTest, ValueTextsIconsAndHeights)
{
    // Several values sit on rounding edges: 1234.5 and 139.5 must go up to 1,235 and 140, while
    // the points 99.99 are cut to 99 further down.
    Figures figures{.countDownStr = "--:--",
                    .currentTime = 3725,
                    .calories = 1234.5,
                    .isHeartRateConnected = true,
                    .heartRate = 139.5f,
                    .distance = 1500.0,
                    .points = 151,
                    .intensityPoints = 99.99f,
                    .cadencePoints = 0};
    const auto grid = MenuInGameHud::metricsGrid(figures, english);
    // A wrong row count ends the test here, because the lines below index into the grid without a
    // bounds check.
    ASSERT_EQ(grid.size(), 3u);
    EXPECT_EQ(grid[0][0], (Metric{"PLAYER.LABEL.COUNT.DOWN.TIME", "icon-alarm", "--:--", 56}));
    // 3725 is 62 * 60 + 5.
    EXPECT_EQ(grid[0][1].value, "62:05") << "the hours stay in the minutes";
    EXPECT_EQ(grid[1][0], (Metric{"KCal", "icon-calories", "1,235", 56})) << "halves up, grouped";
    EXPECT_EQ(grid[1][1], (Metric{"profile_BPM", "icon-heartrate", "140", 56}));
    EXPECT_EQ(grid[2][0], (Metric{"Km", "icon-distance", "1.5", 48})) << "the distance is 48 high";
    EXPECT_EQ(grid[2][1], (Metric{"activity_section_points_title", "icon-vexlo-points", "151", 56}));
    // 1500 m is about 0.932 miles, shown with two decimals.
    EXPECT_EQ(MenuInGameHud::metricsGrid(figures, american)[2][0], (Metric{"Mi", "icon-distance", "0.93", 48}));

    struct Points {
        float intensity;
        float cadence;
        std::string intensityText;
        std::string cadenceText;
    };
    // Without a distance the last row goes back to the separate intensity and cadence cells, which
    // the loop reads as row[0] and row[1].
    figures.distance = std::nullopt;
    // Point texts drop the fraction: 12.9 gives 12, and -0.5 gives 0 without a minus sign. NaN and
    // 1e30 fit no int, so a bare conversion would be undefined behaviour; both must read 0.
    for (const auto& p : std::vector<Points>{{99.99f, 0, "99", "0"},
                                             {12.9f, -0.5f, "12", "0"},
                                             {std::numeric_limits<float>::quiet_NaN(), 1e30f, "0", "0"}}) {
        SCOPED_TRACE(p.intensityText);
        figures.intensityPoints = p.intensity;
        figures.cadencePoints = p.cadence;
        const auto row = MenuInGameHud::metricsGrid(figures, english)[2];
        EXPECT_EQ(row[0].value, p.intensityText);
        EXPECT_EQ(row[1].value, p.cadenceText);
    }
    // Calories round to the nearest whole number, unlike the points: 0.4 falls to 0 and 0.5 rises
    // to 1.
    figures.calories = 0.4;
    EXPECT_EQ(MenuInGameHud::metricsGrid(figures, english)[1][0].value, "0");
    figures.calories = 0.5;
    EXPECT_EQ(MenuInGameHud::metricsGrid(figures, english)[1][0].value, "1");
}

TEST(MenuInGameHudTest, GearShiftsStayWithinOneToTwenty)
{
    struct Case {
        int gear;
        std::optional<int> up;
        std::optional<int> down;
    };
    // An empty optional means there is no shift in that direction. Gears outside the range still
    // get an answer: 0 goes up to 1, and 25 goes down by a single step to 24.
    for (const auto& c : std::vector<Case>{{1, 2, std::nullopt},
                                           {19, 20, 18},
                                           {20, std::nullopt, 19},
                                           {0, 1, std::nullopt},
                                           {25, std::nullopt, 24}}) {
        SCOPED_TRACE(c.gear);
        EXPECT_EQ(MenuInGameHud::shiftUp(c.gear), c.up);
        EXPECT_EQ(MenuInGameHud::shiftDown(c.gear), c.down);
    }
}

TEST(MenuInGameHudTest, ErgSelectorByTheDevicesAnswers)
{
    using Below = MenuInGameHud::ErgSelector::Below;
    struct Case {
        bool resistance, erg, controllable, autoOn;
        MenuInGameHud::ErgSelector selector;
    };
    // The notice below appears in each case that lacks resistance or erg, even in the last one,
    // where both flags of the selector are true. autoOn decides between the footer and nothing
    // only when resistance and erg are both true. The selector's second flag is true just where
    // erg and controllable are.
    for (const auto& c : std::vector<Case>{
             {true, true, true, true, {true, true, Below::autoFooter}},
             {true, true, true, false, {true, true, Below::none}},
             {true, true, false, true, {true, false, Below::autoFooter}},
             {true, false, true, true, {true, false, Below::noErgNotice}},
             {true, false, false, true, {false, false, Below::noErgNotice}},
             {false, false, false, false, {false, false, Below::noErgNotice}},
             {false, true, true, true, {true, true, Below::noErgNotice}},
         }) {
        // Message writes a bool as true or false, so a failing case is traced as four words run
        // together, in the order of the fields.
        SCOPED_TRACE(testing::Message() << c.resistance << c.erg << c.controllable << c.autoOn);
        EXPECT_EQ(MenuInGameHud::ergSelector(c.resistance, c.erg, c.controllable, c.autoOn), c.selector);
    }
}

} // namespace
} // namespace VexloWorkoutScreen
