#pragma once

#include <string_view>

namespace VexloConstants {

/// Name of the notification posted when the rider signs out.
inline constexpr std::string_view userLogoutNotification = "userLogoutNotification";

} // namespace VexloConstants
