#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace VXCommDeviceFramework {

/// The most bytes of a device's name a client is given (its name text holds 99 and a NUL).
inline constexpr std::size_t kClientNameBytes = 99;

/// A device's name as every client view gives it (`getDevName` and the device events alike, so
/// the two agree): at most 99 bytes, cut before a UTF-8 sequence that would not fit whole, so a
/// valid name stays valid. Any thread.
[[nodiscard]] inline std::string clientName(std::string_view name)
{
    if (name.size() <= kClientNameBytes) {
        return std::string(name);
    }
    // name[cut] is the first byte left out. While it continues a sequence, that sequence began
    // before the cut and would be split: the cut moves back to its lead byte, at most three bytes
    // (no sequence is longer than four).
    const auto continues = [](char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U; };
    std::size_t cut = kClientNameBytes;
    for (int back = 0; back < 3 && cut > 0 && continues(name[cut]); ++back) {
        --cut;
    }
    return std::string(name.substr(0, cut));
}

} // namespace VXCommDeviceFramework
