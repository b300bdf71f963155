#pragma once

#include <cstdint>
#include <string>

#include "VexloDezedozUI/VexloDezedozUIExport.h"

namespace VexloDezedozUI {

/// Clock-style texts for a count of seconds. Division truncates toward zero; the remainder takes
/// the dividend's sign. Hours are kept by `timeString` (01:02:05), dropped by the others.
/// Thread contract: pure functions, usable from any thread.

/// "%02i:%02i" below one hour, "%02i:%02i:%02i" from 3600 s on.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string timeString(std::int64_t seconds);
/// Minutes within the hour and seconds: "%02i:%02i".
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string timeStringMinutesAndSeconds(std::int64_t seconds);
/// Minutes within the hour and seconds with prime marks: "%02i'%02i''".
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string timeStringMinutesAndSecondsComillas(std::int64_t seconds);
/// Minutes within the hour: "%02i".
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string timeStringMinutes(std::int64_t seconds);

} // namespace VexloDezedozUI
