#pragma once

#include <optional>
#include <string_view>

#include "RouteShareLib/RouteShareLibExport.h"

namespace RouteShareLib {

/// The external training networks; their raw values go into request paths.
enum class ThirdPartiesAvalilableNetworks { STRAVA, GARMIN, TRAINING_PEAKS };

/// "STRAVA", "GARMIN", "TRAININGPEAKS".
[[nodiscard]] ROUTESHARELIB_EXPORT std::string_view rawValue(ThirdPartiesAvalilableNetworks network) noexcept;
/// The network whose raw value is exactly `text`; none otherwise.
[[nodiscard]] ROUTESHARELIB_EXPORT std::optional<ThirdPartiesAvalilableNetworks>
networkFromRawValue(std::string_view text) noexcept;

} // namespace RouteShareLib
