#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace LocalService {

/// Standard base-64 (with padding) and the URL-safe form used by JSON Web Tokens (no padding).
std::string base64Encode(std::string_view bytes);
std::string base64UrlEncode(std::string_view bytes);
/// Accepts both alphabets, with or without padding; no value for any other character.
std::optional<std::string> base64Decode(std::string_view text);

} // namespace LocalService
