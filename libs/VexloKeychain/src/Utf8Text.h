#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "VexloKeychain/KeychainItem.h"

namespace VexloKeychain::detail {

/// The bytes as text when they are valid UTF-8.
std::optional<std::string> utf8Text(const Bytes& bytes);
Bytes utf8Bytes(std::string_view text);
/// The bytes as text, each invalid sequence replaced by U+FFFD.
std::string utf8Lossy(const Bytes& bytes);
/// A line on the debug output (the logger, at debug level).
void debugPrint(std::string_view line);

} // namespace VexloKeychain::detail
