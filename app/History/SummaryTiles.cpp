/*
 * Builds the summary's tiles as plain label data, with no state between calls. The icon tiles go
 * through label(), which chooses between the app look and the share-card look, and the two figures
 * without an icon go through field(). Only tss, intensity factor, calories and cadence points are
 * turned into text here; the other tiles receive text that is ready to show.
 */
#include "History/SummaryTiles.h"

#include <cmath>

#include "Domain/NumberFormatting.h"

namespace VexloHistory::SummaryTiles {
namespace {

MetricLabel label(std::string value, std::string iconName, std::string appKey, std::string shareKey, Style style)
{
    // The app look is MetricLabel's own defaults (opacity 0.6, spacing 16), so only the share card
    // writes over them. A builder that passes an empty shareKey must therefore use Style::app, or
    // its caption would be blank.
    MetricLabel result{.value = std::move(value), .iconName = std::move(iconName), .captionKey = std::move(appKey)};
    if (style == Style::shareCard) {
        result.captionKey = std::move(shareKey);
        result.captionOpacity = 1.0;
        result.spacing = 8;
    }
    return result;
}

MetricLabel field(std::string value, std::string captionKey)
{
    return {.value = std::move(value), .iconName = {}, .captionKey = std::move(captionKey)};
}

} // namespace

MetricLabel tss(float tss, const Foundation::Locale& locale)
{
    return field(VexloDomain::NumberFormatting::formatTwoDecimals(tss, locale), "activity_section_summary_tss");
}

MetricLabel intensityFactor(float intensityFactor, const Foundation::Locale& locale)
{
    return field(VexloDomain::NumberFormatting::formatTwoDecimals(intensityFactor, locale),
                 "activity_section_summary_if");
}

MetricLabel calories(double calories, Style style)
{
    // A figure that is not finite, or beyond a 64-bit integer, has no whole number to show.
    std::string value = "--";
    // Checked before the cast, because converting NaN or an out-of-range double to an integer is
    // undefined. The bound lies just under 2^63, about 9.223e18, so 1e19 shows "--" and -12.7
    // shows "-12".
    if (std::isfinite(calories) && std::abs(calories) < 9.2e18) {
        value = std::to_string(static_cast<std::int64_t>(std::trunc(calories)));
    }
    return label(std::move(value), "icon-calories", "activity_section_summary_calories",
                 "activity_section_summary_calories", style);
}

MetricLabel distance(std::string distanceValue, std::string distanceSymbol)
{
    // The unit symbol takes the caption's place. The style is fixed to the app look, so the empty
    // share key is never read.
    auto result = label(std::move(distanceValue), "icon-distance", std::move(distanceSymbol), {}, Style::app);
    result.fillsWidth = true;
    return result;
}

MetricLabel speedAvg(std::string speedAvg, std::string symbol)
{
    return label(std::move(speedAvg), "icon-speedometer", std::move(symbol), {}, Style::app);
}

MetricLabel powerAvg(std::string powerAvg, Style style)
{
    return label(std::move(powerAvg), "icon-power", "activity_section_average_power", "share_activity_power_avg",
                 style);
}

MetricLabel cadenceAvg(std::string cadenceAvg, Style style)
{
    return label(std::move(cadenceAvg), "icon-cadence-rhythm", "activity_section_average_cadence",
                 "share_activity_cadence_avg", style);
}

MetricLabel heartRateAvg(std::string hearRateAvg, Style style)
{
    return label(std::move(hearRateAvg), "icon-heartrate", "activity_section_average_heartRate",
                 "share_activity_heartRate_avg", style);
}

MetricLabel cadencePoints(std::int32_t cadencePoints)
{
    return label(std::to_string(cadencePoints), "icon-cadence", "activity_section_points_cadence", {}, Style::app);
}

} // namespace VexloHistory::SummaryTiles
