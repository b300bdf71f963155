#pragma once

#include <cstddef>
#include <string>
#include <string_view>

/// A device's name as a list shows it. Names come from the devices themselves: control
/// characters (line breaks, escapes) become spaces, surrounding spaces go, and a name longer
/// than `maximumCharacters` is cut there with an ellipsis, so one device cannot break a row.
/// Invalid UTF-8 bytes become U+FFFD. Thread contract: pure.
namespace VexloDevices::DeviceDisplayName {

inline constexpr std::size_t maximumCharacters = 48;

[[nodiscard]] std::string make(std::string_view name);

} // namespace VexloDevices::DeviceDisplayName
