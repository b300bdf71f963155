#pragma once

#include <string>

#include "Foundation/Locale.h"

/// The developer overlay's texts and picker, as data: the power the ride records, the trainer's
/// manual target (ERG watts or basic resistance) and the maximum wattage to pick.
/// Thread contract: pure functions; any thread.
namespace VexloWorkoutScreen::DebugHud {

/// The picker's whole watts, 1000 to 4000 inclusive; a workout starts at 1200.
inline constexpr int minimumMaxWatts = 1000;
inline constexpr int maximumMaxWatts = 4000;

/// The recorded power as a whole number with the locale's grouping, halves up ("--" when it
/// cannot be written).
[[nodiscard]] std::string deviceWattsText(float watts,
                                          const Foundation::Locale& locale = Foundation::Locale::current());
/// The shortest decimal that reads back as the same float, always with a fractional part
/// (150 reads "150.0", 37.5 "37.5").
[[nodiscard]] std::string floatText(float value);
/// The manual ERG target: "150.0 watt".
[[nodiscard]] std::string ergValueText(float watts);
/// The basic resistance: "37.5%".
[[nodiscard]] std::string basicResistanceText(float percent);

} // namespace VexloWorkoutScreen::DebugHud
