#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Foundation::detail {

/// Standard base64 (RFC 4648) with padding.
std::string base64Encode(const std::vector<std::uint8_t>& bytes);
/// None when the text is not padded standard base64.
std::optional<std::vector<std::uint8_t>> base64Decode(std::string_view text);

} // namespace Foundation::detail
