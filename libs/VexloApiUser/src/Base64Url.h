#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace VexloApiUser::detail {

/// base64url without padding (RFC 4648 section 5), as tokens and PKCE values use it.
std::string base64UrlEncode(std::string_view bytes);
/// Strict decoding: only the base64url alphabet, no padding, no length that leaves one
/// character over, and no stray bits in the last character; none otherwise.
std::optional<std::string> base64UrlDecode(std::string_view text);

} // namespace VexloApiUser::detail
