#pragma once

#include <expected>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace LocalService {

/// The deepest nesting of arrays and objects accepted from outside (as the clients' reader does).
inline constexpr int kMaxJsonDepth = 256;

/// Parses JSON that came from outside. Nesting deeper than `kMaxJsonDepth` is refused before
/// anything is built, so no later copy or dump of the value can exhaust a thread's stack.
/// A message for text that is not JSON or too deep.
std::expected<nlohmann::json, std::string> parseJson(std::string_view text);

} // namespace LocalService
