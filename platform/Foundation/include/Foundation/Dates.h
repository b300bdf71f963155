#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "Foundation/FoundationExport.h"

namespace Foundation {

/// A point in time. Its precision is the system clock's (nanoseconds on Linux).
/// The conversions below are pure functions; any thread.
using Date = std::chrono::system_clock::time_point;

/// Milliseconds since 1970-01-01 00:00:00 UTC, truncated toward zero (-1.5 ms reads -1).
FOUNDATION_EXPORT std::int64_t millisecondsSince1970(Date date);
/// Seconds since 1970 with their fraction.
FOUNDATION_EXPORT double secondsSince1970(Date date);

/// The date that many milliseconds (a fraction allowed) after 1970; none for values that are
/// not finite or that the clock cannot hold (beyond about ±292 years of 1970).
FOUNDATION_EXPORT std::optional<Date> dateFromMillisecondsSince1970(double milliseconds);
FOUNDATION_EXPORT std::optional<Date> dateFromSecondsSince1970(double seconds);

} // namespace Foundation
