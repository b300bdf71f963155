#pragma once

#include "Foundation/Measurement.h"

namespace VexloDomain {

/// Durations as measurements. It lives here, below the workout's tiles that share it, because
/// the class presentation needs it. Thread contract: pure functions; any thread.
struct TimeAdapter {
    /// A duration of `milliseconds` rounded to the nearest whole millisecond, halves away from
    /// zero, in milliseconds.
    static Foundation::Measurement makeMeasurement(float milliseconds);
};

} // namespace VexloDomain
