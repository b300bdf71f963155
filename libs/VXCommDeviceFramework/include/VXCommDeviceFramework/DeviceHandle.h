#pragma once

// How a device is named across the library boundary.

#include <string>
#include <string_view>

#include "VXCommDeviceFramework/VXCommDeviceFrameworkExport.h"

namespace VXCommDeviceFramework {

/// Handle the client reserves for the watch heart-rate source; no device of the library gets it.
inline constexpr int kReservedWatchHandle = 8888;

/// Highest handle (handles are 16-bit).
inline constexpr int kMaxHandle = 0xFFFF;

/// Handle derived from a Bluetooth LE platform identifier: the lower-cased characters at
/// length-5, length-4, length-2 and length-1 read as hexadecimal (…:ee:ff gives 0xEEFF). Reading
/// stops at the first non-hex character; no leading hex digit (or fewer than 5 characters) gives 0.
[[nodiscard]] VXCOMMDEVICEFRAMEWORK_EXPORT int handleFromBtleIdentifier(std::string_view identifier);

/// The global id text: the handle as at least four lower-case hex digits (0xA3 gives "00a3").
[[nodiscard]] VXCOMMDEVICEFRAMEWORK_EXPORT std::string globalIdFromHandle(int handle);

/// The identifier lower-cased (ASCII), as the library stores it.
[[nodiscard]] VXCOMMDEVICEFRAMEWORK_EXPORT std::string lowercaseIdentifier(std::string_view identifier);

} // namespace VXCommDeviceFramework
