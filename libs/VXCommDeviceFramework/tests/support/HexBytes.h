#pragma once

#include <cstdint>
#include <span>
#include <string>

#include <fmt/format.h>

namespace VXCommDeviceFramework::test {

/// Bytes as upper-case hexadecimal pairs joined by spaces ("42 E8 03").
inline std::string hexBytes(std::span<const std::uint8_t> bytes)
{
    std::string text;
    for (const auto byte : bytes) {
        text += fmt::format("{}{:02X}", text.empty() ? "" : " ", byte);
    }
    return text;
}

} // namespace VXCommDeviceFramework::test
