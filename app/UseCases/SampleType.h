#pragma once

#include <cstdint>

#include "Foundation/Measurement.h"

/// A recorded sample's time as the use cases read it: through the tiles' time adapter, so a time
/// is rounded to whole milliseconds after a single-precision step (exact up to 16,777,216 ms,
/// about 4 h 40 min). Thread contract: pure functions; any thread.
namespace VexloUseCases::SampleType {

/// The sample's time as a duration in milliseconds.
[[nodiscard]] Foundation::Measurement timeMeasurement(std::int64_t timeMiliseconds);
/// The same in seconds, fractions kept: 1500 ms is 1.5 s.
[[nodiscard]] double timeSeconds(std::int64_t timeMiliseconds);

} // namespace VexloUseCases::SampleType
