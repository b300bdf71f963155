#pragma once

#include <cstdint>
#include <string>

#include "VexloConstants/Color.h"
#include "Workout/InfoBlockType.h"

/// The figures every training block offers: duration, targets, zone and their texts. Midpoints
/// add first and halve after; percentages multiply by the rider's value first and divide by 100
/// after, all in single precision. Whole-number texts round halves away from zero; a figure that
/// is not finite reads "0" and one beyond the 64-bit range reads its nearest end.
/// Thread contract: pure functions; any thread that may read the block.
namespace VexloWorkout::InfoBlockFigures {

[[nodiscard]] float midpoint(float a, float b);
/// The decimal text of `value` rounded, as described above.
[[nodiscard]] std::string wholeNumberText(float value);
/// The zone number (1 to 5) at zone index `zoneValue`; 1 outside 0...4.
[[nodiscard]] std::int16_t zoneNumber(std::int64_t zoneValue);
/// That zone's colour; zone 1's outside 0...4.
[[nodiscard]] VexloConstants::Color zoneColor(std::int64_t zoneValue);
/// "Z" and `zoneValue` + 1, without using the zone list (5 reads "Z6").
[[nodiscard]] std::string zoneText(std::int64_t zoneValue);
/// `seconds` truncated toward zero, as minutes within the hour and seconds ("mm:ss").
[[nodiscard]] std::string durationText(float seconds);
/// Lower and upper cadence targets from a block's cadence ends: 40...120 without a range; a single
/// target c widens to c - c/10 ... c + c/10.
[[nodiscard]] float cadenceMinTarget(float cadenceMin, float cadenceMax);
[[nodiscard]] float cadenceMaxTarget(float cadenceMin, float cadenceMax);
/// The midpoint of the cadence ends; 80 (the middle of 40...120) when both are exactly 0.
[[nodiscard]] float targetCadence(float cadenceMin, float cadenceMax);

template <InfoBlockType Block>
[[nodiscard]] float duration(const Block& block)
{
    return static_cast<float>(block.endSeconds()) - static_cast<float>(block.startSeconds());
}
template <InfoBlockType Block>
[[nodiscard]] std::string durationText(const Block& block)
{
    return durationText(duration(block));
}
/// Percent of FTP.
template <InfoBlockType Block>
[[nodiscard]] float powerTargetPercent(const Block& block)
{
    return midpoint(block.powerMin(), block.powerMax());
}
template <InfoBlockType Block>
[[nodiscard]] std::string powerTargetText(const Block& block)
{
    return wholeNumberText(powerTargetPercent(block));
}
/// Watts for the rider's FTP in watts.
template <InfoBlockType Block>
[[nodiscard]] float targetWatts(const Block& block, float ftp)
{
    return powerTargetPercent(block) * ftp / 100.0f;
}
/// Beats a minute for the rider's maximum heart rate.
template <InfoBlockType Block>
[[nodiscard]] float targetHeartRate(const Block& block, float maxHeartRate)
{
    return midpoint(block.pulseMin(), block.pulseMax()) * maxHeartRate / 100.0f;
}
template <InfoBlockType Block>
[[nodiscard]] std::string heartRateTargetText(const Block& block, float maxHeartRate)
{
    return wholeNumberText(targetHeartRate(block, maxHeartRate));
}
template <InfoBlockType Block>
[[nodiscard]] float targetCadence(const Block& block)
{
    return targetCadence(block.cadenceMin(), block.cadenceMax());
}
template <InfoBlockType Block>
[[nodiscard]] std::string cadenceTargetText(const Block& block)
{
    return wholeNumberText(targetCadence(block));
}
template <InfoBlockType Block>
[[nodiscard]] float cadenceMaxTarget(const Block& block)
{
    return cadenceMaxTarget(block.cadenceMin(), block.cadenceMax());
}
template <InfoBlockType Block>
[[nodiscard]] float cadenceMinTarget(const Block& block)
{
    return cadenceMinTarget(block.cadenceMin(), block.cadenceMax());
}
template <InfoBlockType Block>
[[nodiscard]] std::string zoneText(const Block& block)
{
    return zoneText(static_cast<std::int64_t>(block.zoneValue()));
}
template <InfoBlockType Block>
[[nodiscard]] std::int16_t zone(const Block& block)
{
    return zoneNumber(static_cast<std::int64_t>(block.zoneValue()));
}
template <InfoBlockType Block>
[[nodiscard]] VexloConstants::Color zoneColor(const Block& block)
{
    return zoneColor(static_cast<std::int64_t>(block.zoneValue()));
}

} // namespace VexloWorkout::InfoBlockFigures
