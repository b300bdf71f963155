#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace VexloConnDevice::detail {

/// The text in quotes with \\, \", \n, \r and \t escaped: how diagnostic lines are written.
[[nodiscard]] std::string quoted(std::string_view text);

/// Shortest decimal form that reads back as the same float; whole numbers keep one ".0"
/// (250 gives "250.0").
[[nodiscard]] std::string floatText(float value);

/// floatText of the value, or "-1.0" when there is none.
[[nodiscard]] std::string optionalFloatText(const std::optional<float>& value);

/// Text of a CommsProtocolEvents value ("PROTOCOL_EVENT_ENABLED", ..., "UNKNOWN").
[[nodiscard]] std::string protocolEventText(int event);

/// Text of a CommsDeviceEvents value ("DEVICE_EVENT_DISCOVERED", ..., "Event: 9").
[[nodiscard]] std::string deviceEventText(int event);

} // namespace VexloConnDevice::detail
