#pragma once

#include <string_view>

#include "Foundation/FoundationExport.h"

namespace Foundation {

/// Whether the bytes are well-formed UTF-8 (no overlong forms, no surrogates, at most U+10FFFF).
/// Pure; any thread.
[[nodiscard]] FOUNDATION_EXPORT bool isValidUtf8(std::string_view text);

} // namespace Foundation
