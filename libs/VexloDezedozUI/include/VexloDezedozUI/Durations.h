#pragma once

#include <cstdint>
#include <string>

#include "VexloDezedozUI/VexloDezedozUIExport.h"

namespace VexloDezedozUI {

/// Clock-style texts for a count of seconds. Division truncates toward zero; the remainder takes
/// the dividend's sign. No text drops the hours: `timeString` writes them (01:02:05), the
/// minute-only texts count them in the minutes (3725 s is 62:05). This is the one duration rule of
/// the program; its Qt-free layers reach it through the VexloDezedozUIDurations library.
/// Thread contract: pure functions, usable from any thread.

/// "%02i:%02i" below one hour, "%02i:%02i:%02i" from 3600 s on.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string timeString(std::int64_t seconds);
/// Total minutes and seconds: "%02i:%02i".
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string timeStringMinutesAndSeconds(std::int64_t seconds);
/// Total minutes and seconds with prime marks: "%02i'%02i''".
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string timeStringMinutesAndSecondsComillas(std::int64_t seconds);
/// Total minutes: "%02i".
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string timeStringMinutes(std::int64_t seconds);

} // namespace VexloDezedozUI
