#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Foundation::detail {

/// Reads the everyday form "http(s)://host[:port][/path][?query]" without libcurl: lowercase
/// scheme, a host name of lowercase letters, digits, "-" and "." (not an IPv4 address), a port
/// without leading zeros, and a path and query of characters a URL holds as they are, with
/// well-formed "%XX" escapes only. Returns the text libcurl would form for it, or none when the
/// text is anything else (the caller then asks libcurl): none never means invalid.
std::optional<std::string> plainHttpUrl(std::string_view text);

} // namespace Foundation::detail
