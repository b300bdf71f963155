#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

#include "VexloDezedozUI/VexloDezedozUIExport.h"

namespace VexloDezedozUI {

/// Date texts and millisecond timestamps.
/// Thread contract: pure functions of their arguments (and, where stated, the process's
/// current locale and time zone); usable from any thread.

using Date = std::chrono::system_clock::time_point;

/// The medium date style without time, e.g. "Mar 5, 2024", in `timeZoneId` (empty: the current
/// time zone) and `localeId` (empty: the current locale).
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string stringDateMediumStyle(Date date, std::string_view localeId = {},
                                                                      std::string_view timeZoneId = {});

/// The medium date style with the short time style, e.g. "Mar 5, 2024, 3:04 PM".
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string stringDate(Date date, std::string_view localeId = {},
                                                           std::string_view timeZoneId = {});

/// Milliseconds since 1970-01-01 00:00 UTC, truncated toward zero.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::int64_t millisecondsSince1970(Date date);

/// The date `milliseconds` after 1970-01-01 00:00 UTC.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT Date dateFromMilliseconds(std::int64_t milliseconds);

} // namespace VexloDezedozUI
