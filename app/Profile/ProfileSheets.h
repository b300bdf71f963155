#pragma once

#include <cstdint>
#include <optional>

namespace VexloProfile {

/// The profile's editor sheets, one at a time over the screen; identified by the raw value.
enum class ProfileSheets : std::int64_t { ftp = 0, fcMax = 1, weight = 2, hours = 3 };

/// The sheet of a raw value; none outside 0 to 3.
[[nodiscard]] constexpr std::optional<ProfileSheets> profileSheet(std::int64_t rawValue)
{
    if (rawValue < 0 || rawValue > 3) {
        return std::nullopt;
    }
    return static_cast<ProfileSheets>(rawValue);
}

} // namespace VexloProfile
