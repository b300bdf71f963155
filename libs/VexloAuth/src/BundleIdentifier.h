#pragma once

#include <string_view>

namespace VexloAuth {

/// The module identifier of this library's log lines.
inline constexpr std::string_view bundleIdentifier = "com.vexlo.VexloAuth";

} // namespace VexloAuth
