#pragma once

#include <cstdint>

#include "Foundation/Measurement.h"

namespace VexloProfile {

/// The maximum heart rate's editor as a whole number: read cut toward zero from the value in any
/// unit, written in frames a second (the carrier of beats a minute). Offers 40 to 240.
/// Thread contract: pure functions; any thread.
struct FCMaxView {
    static constexpr std::int64_t min = 40;
    static constexpr std::int64_t max = 240;

    [[nodiscard]] static std::int64_t whole(const Foundation::Measurement& fcMax);
    [[nodiscard]] static Foundation::Measurement measurement(std::int64_t beatsPerMinute);
};

} // namespace VexloProfile
