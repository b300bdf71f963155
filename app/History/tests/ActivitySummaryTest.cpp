/*
 * Checks how a ride's raw figures become the texts, icons and caption keys of its summary. One
 * sample ride goes through the summary's factory, and the tests read back its title, start,
 * duration and three groups of tiles. Small helpers reduce a group to its values or caption keys,
 * so a single comparison covers content, order and number of tiles. Further cases vary the locale,
 * class mode, duration and percent achieved, or leave the figures at their defaults. Times are
 * read in UTC, which keeps the expected start text independent of the machine's time zone.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "History/ActivitySummary.h"

namespace VexloHistory {
namespace {

const Foundation::Locale english("en_US");
const Foundation::Locale british("en_GB");
const Foundation::Locale spanish("es_ES");
const Foundation::TimeZone utc = Foundation::TimeZone::utc();

std::vector<std::string> values(const std::vector<SummaryTiles::MetricLabel>& tiles)
{
    std::vector<std::string> result;
    for (const auto& tile : tiles) {
        result.push_back(tile.value);
    }
    return result;
}

std::vector<std::string> captions(const std::vector<SummaryTiles::MetricLabel>& tiles)
{
    std::vector<std::string> result;
    for (const auto& tile : tiles) {
        result.push_back(tile.captionKey);
    }
    return result;
}

/// A ride of a power class: 2 h 5 min at 1034 W average, scored 1200 + 345 points.
ActivityFigures longRide()
{
    ActivityFigures figures;
    figures.title = "Hill climb";
    figures.start =
        std::chrono::sys_days{std::chrono::year{2026} / 3 / 14} + std::chrono::hours{18} + std::chrono::minutes{5};
    // Milliseconds: 7,500,000 / 60,000 is 125 minutes.
    figures.activityDuration = 7'500'000;
    figures.calories = 1523.9;
    figures.intensityFactor = 0.8567F;
    figures.tss = 123.4F;
    // Metres: 12,345 reads as 7.67 miles for the US locale and 12.34 km for the British and
    // Spanish ones.
    figures.distance = 12'345;
    figures.intensityPoints = 1200;
    figures.cadencePoints = 345;
    figures.classMode = "POWER";
    // Power sums to 3103 over three samples, about 1034.3, and reads 1034; cadence averages
    // exactly 91. A steady 6 m/s is 21.6 km/h or 13.42 mph.
    figures.samples = {{.timeMiliseconds = 1000, .power = 1033, .cadence = 90, .heartRate = 150, .speed = 6},
                       {.timeMiliseconds = 2000, .power = 1034, .cadence = 91, .heartRate = 151, .speed = 6},
                       {.timeMiliseconds = 3000, .power = 1036, .cadence = 92, .heartRate = 0, .speed = 6}};
    return figures;
}

TEST(ActivitySummaryTest, SectionsInOrderWithEveryDigitKept)
{
    const auto summary = ActivitySummary::make(longRide(), english, utc);
    EXPECT_EQ(summary.title, "Hill climb");
    EXPECT_EQ(summary.startText, "14/03, 18:05");
    // Hours are kept as minutes: 2 h 5 min is 125 minutes.
    EXPECT_EQ(summary.durationText, "125'00''");
    // Calories are cut, not rounded; the training stress score keeps its hundreds; distance in miles.
    EXPECT_EQ(values(summary.summary), (std::vector<std::string>{"1523", "0.86", "123.40", "7.67"}));
    EXPECT_EQ(captions(summary.summary),
              (std::vector<std::string>{"activity_section_summary_calories", "activity_section_summary_if",
                                        "activity_section_summary_tss", "MI"}));
    // Means are truncated and count the seconds without a reading (heart rate 150, 151, 0 reads 100).
    EXPECT_EQ(values(summary.averages), (std::vector<std::string>{"1034", "91", "100", "13.42"}));
    EXPECT_EQ(captions(summary.averages),
              (std::vector<std::string>{"activity_section_average_power", "activity_section_average_cadence",
                                        "activity_section_average_heartRate", "MPH"}));
    // The total comes first and is the sum of the other two: 1200 + 345 = 1545.
    EXPECT_EQ(values(summary.points), (std::vector<std::string>{"1545", "1200", "345"}));
    EXPECT_EQ(captions(summary.points),
              (std::vector<std::string>{"activity_section_points_total", "activity_section_points_intensity",
                                        "activity_section_points_cadence"}));
}

TEST(ActivitySummaryTest, LocaleChoosesUnitsAndSeparators)
{
    struct Case {
        const Foundation::Locale* locale;
        std::vector<std::string> summary;
        std::string speed;
        std::string speedUnit;
    };
    // Units and separators vary apart: British English takes kilometres but keeps the decimal
    // point, while Spanish takes kilometres with a decimal comma. Calories have no fraction, so
    // they read the same in all three.
    const std::vector<Case> cases{
        {&english, {"1523", "0.86", "123.40", "7.67"}, "13.42", "MPH"},
        {&british, {"1523", "0.86", "123.40", "12.34"}, "21.6", "KM/H"},
        {&spanish, {"1523", "0,86", "123,40", "12,34"}, "21,6", "KM/H"},
    };
    for (const auto& c : cases) {
        const auto summary = ActivitySummary::make(longRide(), *c.locale, utc);
        EXPECT_EQ(values(summary.summary), c.summary) << c.locale->identifier();
        // Speed is the fourth average tile, after power, cadence and heart rate.
        EXPECT_EQ(summary.averages.at(3).value, c.speed) << c.locale->identifier();
        EXPECT_EQ(summary.averages.at(3).captionKey, c.speedUnit) << c.locale->identifier();
    }
}

TEST(ActivitySummaryTest, PointsAndDuration)
{
    struct Case {
        std::string name;
        std::int64_t percentAchieved;
        std::string classMode;
        std::int64_t duration;
        std::vector<std::string> points;
        std::string intensityIcon;
        std::string durationText;
    };
    // 59,999 ms is cut to 59 whole seconds, not rounded up to a minute, and 4,500,000 ms stays 75
    // minutes. A percent of -3 counts as none, so the three points tiles remain.
    const std::vector<Case> cases{
        {"power class", 0, "POWER", 1'800'000, {"200", "120", "80"}, "icon-power", "30'00''"},
        {"heart-rate class, any case", 0, "hr", 59'999, {"200", "120", "80"}, "icon-heartrate", "00'59''"},
        {"unknown mode counts as power", -3, "", 4'500'000, {"200", "120", "80"}, "icon-power", "75'00''"},
        // A percent above 0 is the only figure, on the total tile.
        {"percent achieved", 1, "CADENCE", 0, {"1"}, "icon-vexlo-points", ""},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh ride, so no override carries into the next.
        auto figures = longRide();
        figures.intensityPoints = 120;
        figures.cadencePoints = 80;
        figures.percentAchieved = c.percentAchieved;
        figures.classMode = c.classMode;
        figures.activityDuration = c.duration;
        const auto summary = ActivitySummary::make(figures, english, utc);
        EXPECT_EQ(values(summary.points), c.points) << c.name;
        // With three tiles the class mode's icon sits on the intensity tile at index 1; with the
        // percent alone there is just the total tile at index 0.
        EXPECT_EQ(summary.points.at(summary.points.size() > 1 ? 1 : 0).iconName, c.intensityIcon) << c.name;
        EXPECT_EQ(summary.durationText, c.durationText) << c.name;
    }
}

TEST(ActivitySummaryTest, RideWithoutFiguresStillShowsEveryTile)
{
    ActivityFigures figures;
    const auto summary = ActivitySummary::make(figures, british, utc);
    EXPECT_EQ(values(summary.summary), (std::vector<std::string>{"0", "0.00", "0.00", "0"}));
    EXPECT_EQ(summary.summary.at(3).captionKey, "KM");
    EXPECT_EQ(values(summary.averages), (std::vector<std::string>{"0", "0", "0", "0"}));
    EXPECT_EQ(values(summary.points), (std::vector<std::string>{"0", "0", "0"}));
    // A duration left at its default gives no text at all, rather than 00'00''.
    EXPECT_TRUE(summary.durationText.empty());
}

} // namespace
} // namespace VexloHistory
