/*
 * Turns a block's zone, duration and cadence limits into display texts and targets, with pure
 * functions that share no state.
 */
#include "Workout/InfoBlockFigures.h"

#include "VexloConstants/Zones.h"
#include "VexloDezedozUI/Durations.h"
#include "Workout/WholeNumbers.h"

namespace VexloWorkout::InfoBlockFigures {
namespace {

VexloConstants::Zones powerZoneAt(std::int64_t zoneValue)
{
    const auto zones = VexloConstants::Zones::powerZones();
    // Zone values count from 0 and index the list directly. Anything outside it, negative values
    // included, falls back to `z1`, for both number and color.
    if (zoneValue < 0 || zoneValue >= static_cast<std::int64_t>(zones.size())) {
        return VexloConstants::Zones::z1;
    }
    return zones[static_cast<std::size_t>(zoneValue)];
}

} // namespace

float midpoint(float a, float b)
{
    return (a + b) / 2.0f;
}

std::string wholeNumberText(float value)
{
    return std::to_string(WholeNumbers::rounded(value));
}

std::int16_t zoneNumber(std::int64_t zoneValue)
{
    return static_cast<std::int16_t>(powerZoneAt(zoneValue).number());
}

VexloConstants::Color zoneColor(std::int64_t zoneValue)
{
    return powerZoneAt(zoneValue).color();
}

// Skips the fallback of `powerZoneAt`: 0 reads "Z1", and a value beyond the last zone still shows
// its own number.
std::string zoneText(std::int64_t zoneValue)
{
    // Computed wide, so the 16-bit maximum reads one more instead of wrapping or trapping.
    return "Z" + std::to_string(zoneValue + 1);
}

std::string durationText(float seconds)
{
    return VexloDezedozUI::timeStringMinutesAndSeconds(WholeNumbers::truncated(seconds));
}

float cadenceMinTarget(float cadenceMin, float cadenceMax)
{
    // A minimum of 0 stands for no lower limit and gives 40, even when both limits are 0.
    if (cadenceMin == 0.0f) {
        return 40.0f;
    }
    if (cadenceMin != cadenceMax) {
        return cadenceMin;
    }
    // Equal limits leave no range, so each side moves by a tenth: 90 and 90 become 81 and 99.
    return cadenceMin - cadenceMin / 10.0f;
}

float cadenceMaxTarget(float cadenceMin, float cadenceMax)
{
    if (cadenceMax == 0.0f) {
        return 120.0f;
    }
    if (cadenceMin != cadenceMax) {
        return cadenceMax;
    }
    return cadenceMax + cadenceMin / 10.0f;
}

float targetCadence(float cadenceMin, float cadenceMax)
{
    // With no limits set, the target is the middle of the default range, 80.
    if (cadenceMin == 0.0f && cadenceMax == 0.0f) {
        return midpoint(40.0f, 120.0f);
    }
    return midpoint(cadenceMin, cadenceMax);
}

} // namespace VexloWorkout::InfoBlockFigures
