/*
 * Checks the builders that turn one figure into a labelled tile. One table covers the value text:
 * how numbers are cut, rounded, or replaced when they can't be shown. The other covers icon,
 * caption key, caption opacity, spacing and height, in the default style and in the share card's.
 * The expected values are literals, so a change to a key or a size shows up here.
 */
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "History/SummaryTiles.h"

namespace VexloHistory::SummaryTiles {
namespace {

const Foundation::Locale english("en_US");
const Foundation::Locale spanish("es_ES");

TEST(SummaryTilesTest, ValueTexts)
{
    struct Case {
        MetricLabel label;
        std::string value;
    };
    // Calories lose their fraction, so 0.4 reads 0, and an infinite amount reads as two dashes.
    // Intensity factor and training stress score take a locale for their decimal separator; whole
    // numbers carry no grouping separator, as 12345 shows.
    const std::vector<Case> cases{
        {calories(523.9), "523"},
        {calories(0.4), "0"},
        {calories(1250), "1250"},
        {calories(std::numeric_limits<double>::infinity()), "--"},
        {intensityFactor(0.8567f, english), "0.86"},
        {tss(0, english), "0.00"},
        {intensityFactor(0.8567f, spanish), "0,86"},
        {tss(0, spanish), "0,00"},
        // Every integer digit is kept: the training stress score never loses its hundreds.
        {tss(123.4f, english), "123.40"},
        {cadencePoints(0), "0"},
        {cadencePoints(-12), "-12"},
        {cadencePoints(12345), "12345"},
        {powerAvg("212"), "212"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.label.value, c.value) << c.label.captionKey;
    }
}

TEST(SummaryTilesTest, IconsCaptionsAndLooks)
{
    struct Case {
        MetricLabel label;
        std::string icon;
        std::string caption;
        double captionOpacity;
        double spacing;
    };
    // The share card raises the caption opacity to 1.0 and halves the spacing to 8. It also swaps
    // the caption keys of power, cadence and heart rate, while calories keep theirs.
    const std::vector<Case> cases{
        {tss(1, english), "", "activity_section_summary_tss", 0.6, 16},
        {intensityFactor(1, english), "", "activity_section_summary_if", 0.6, 16},
        {calories(1), "icon-calories", "activity_section_summary_calories", 0.6, 16},
        {calories(1, Style::shareCard), "icon-calories", "activity_section_summary_calories", 1.0, 8},
        {distance("4.54", "KM"), "icon-distance", "KM", 0.6, 16},
        {speedAvg("21.6", "KM/H"), "icon-speedometer", "KM/H", 0.6, 16},
        {powerAvg("1"), "icon-power", "activity_section_average_power", 0.6, 16},
        {powerAvg("1", Style::shareCard), "icon-power", "share_activity_power_avg", 1.0, 8},
        {cadenceAvg("1"), "icon-cadence-rhythm", "activity_section_average_cadence", 0.6, 16},
        {cadenceAvg("1", Style::shareCard), "icon-cadence-rhythm", "share_activity_cadence_avg", 1.0, 8},
        {heartRateAvg("1"), "icon-heartrate", "activity_section_average_heartRate", 0.6, 16},
        {heartRateAvg("1", Style::shareCard), "icon-heartrate", "share_activity_heartRate_avg", 1.0, 8},
        {cadencePoints(1), "icon-cadence", "activity_section_points_cadence", 0.6, 16},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.label.iconName, c.icon) << c.caption;
        EXPECT_EQ(c.label.captionKey, c.caption);
        EXPECT_DOUBLE_EQ(c.label.captionOpacity, c.captionOpacity) << c.caption;
        EXPECT_DOUBLE_EQ(c.label.spacing, c.spacing) << c.caption;
        // The height is the same for every tile here, whatever the style.
        EXPECT_DOUBLE_EQ(c.label.height, 56) << c.caption;
    }
    EXPECT_TRUE(distance("1", "KM").fillsWidth);
    EXPECT_FALSE(speedAvg("1", "KM/H").fillsWidth);
}

} // namespace
} // namespace VexloHistory::SummaryTiles
