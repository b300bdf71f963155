#pragma once

#include <string>
#include <string_view>

namespace VexloPlayer::detail {

/// Writes a diagnostic line through the logger at debug level under the player's identifier:
/// `text` in double quotes (with escapes), then `tail` unquoted when given.
void debugLine(std::string_view text, std::string_view tail = {});
/// Writes `text` as it is.
void debugLineRaw(std::string_view text);

/// The shortest decimal that reads back as `value`, always with a decimal point ("1.0").
[[nodiscard]] std::string shortestDecimal(double value);
[[nodiscard]] std::string shortestDecimal(float value);

} // namespace VexloPlayer::detail
