/*
 * Turns a data field's state, the ride's clock and the size style into texts, tints, widths and
 * offsets for the head-up views. Style-dependent sizes are looked up in the `StyleMetrics` tables.
 * No state is kept between calls; `currentTimeOfBlock` yields the kind of count that
 * `blockRemainingText` subtracts.
 */
#include "WorkoutScreen/TileRules.h"

#include <cmath>

#include "VexloDezedozUI/Durations.h"
#include "Workout/WholeNumbers.h"

namespace VexloWorkoutScreen::TileRules {

IntensityFieldPresentation intensityField(const VexloWorkout::DataField& field)
{
    // One reading decides text, tint, opacity and gauge together, so a goal shown without a device
    // stays white rather than turning to error.
    const bool connected = field.isConnected();
    ValueTint tint = ValueTint::white;
    if (connected) {
        tint =
            field.valueColor() == VexloWorkout::DataField::ValueColor::success ? ValueTint::success : ValueTint::error;
    }
    return {.valueText = connected ? field.formattedValue() : field.formattedGoal(),
            .valueTint = tint,
            .iconOpacity = connected ? 1.0 : 0.6,
            .showsGauge = connected,
            .caption = field.field(),
            .iconName = field.iconName()};
}

double markerCentreFromTop(const VexloWorkout::DataField& field, double side, StyleIngameComponents style)
{
    const auto metrics = StyleMetrics::gauge(style);
    // Big style with side 60: the travel is 60 − 13.5 = 46.5, so position 0 puts the centre at
    // 53.5 and position 46.5 puts it at 7.
    const double travel = side - (metrics.markerOuterSize + GaugeMetrics::lineWidth / 2);
    const double position = field.gaugePosition(travel);
    return side - position - metrics.markerOuterSize / 2;
}

double centreLineLength(StyleIngameComponents style)
{
    return 2 * StyleMetrics::gauge(style).trackWidth;
}

TopBarVisibility topBar(bool isPowerTraining, bool isHeartRateConnected, bool isSpeedAvailable, bool isPowerConnected,
                        bool hasDistance)
{
    return {.heartRate = isPowerTraining && isHeartRateConnected,
            .distance = hasDistance && (isSpeedAvailable || isPowerConnected)};
}

double flourishOffsetX(double tileHeight)
{
    return -tileIconMaxHeight(tileHeight) - 16;
}

double tileIconMaxHeight(double tileHeight)
{
    return tileHeight / 1.33;
}

double sideTileWidth(StyleIngameComponents style, bool connected)
{
    const auto metrics = StyleMetrics::bottomBar(style);
    return connected ? metrics.connectedTileWidth : metrics.disconnectedTileWidth;
}

bool isBeforeMiddle(std::int64_t currentTime, std::int64_t duration)
{
    // With a duration of 0 the quotient is NaN at time 0 and infinity after it; both fail the
    // comparison.
    const float ratio = static_cast<float>(currentTime) / static_cast<float>(duration);
    return ratio <= 0.5f;
}

ZoneGraphTagOffsets zoneGraphTagOffsets(StyleIngameComponents style, bool isBeforeMiddle)
{
    const auto metrics = StyleMetrics::zoneGraph(style);
    if (isBeforeMiddle) {
        return {0, metrics.zoneTagWidth + 4};
    }
    // Big style: the zone tag spans −63 to 1 and the time tag −195 to −67, which leaves the
    // 4-point gap.
    return {-metrics.zoneTagWidth + 1, -(metrics.zoneTagWidth + metrics.timeTagWidth + 3)};
}

std::string blockRemainingText(float blockSeconds, std::int64_t currentTimeOfBlock)
{
    // 90.8 s with 30 ridden leaves 60.
    const std::int64_t whole = VexloWorkout::WholeNumbers::truncated(blockSeconds);
    return VexloDezedozUI::timeStringMinutesAndSeconds(whole - currentTimeOfBlock);
}

std::int64_t currentTimeOfBlock(std::int64_t currentTime, float blockStartSeconds)
{
    // Converting NaN or infinity to an integer is undefined, so such a start counts as 0.
    if (!std::isfinite(blockStartSeconds)) {
        return currentTime;
    }
    return currentTime - static_cast<std::int64_t>(std::trunc(blockStartSeconds));
}

} // namespace VexloWorkoutScreen::TileRules
