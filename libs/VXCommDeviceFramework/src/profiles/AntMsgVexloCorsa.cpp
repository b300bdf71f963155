/*
 * Packs one trainer command into an 8-byte page, saturating values that exceed their field, and
 * turns the bytes of received pages into version and serial text.
 */
#include "profiles/AntMsgVexloCorsa.h"

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

namespace VXCommDeviceFramework {

AntMsgVexloCorsa::AntMsgVexloCorsa(int type, int value, const Guard& guard)
{
    std::array<std::uint8_t, 8> page{};
    page[0] = static_cast<std::uint8_t>(type);
    std::copy(guard.begin(), guard.end(), page.begin() + 1);
    const auto word = [&](int at, int field) {
        const int held = std::clamp(field, 0, 0xFFFF);
        page[static_cast<std::size_t>(at)] = static_cast<std::uint8_t>(held >> 8);
        page[static_cast<std::size_t>(at) + 1] = static_cast<std::uint8_t>(held & 0xFF);
    };
    switch (type) {
    case kWeight:
        page[4] = static_cast<std::uint8_t>(std::clamp(value, 0, 0xFF));
        break;
    case kSlope:
    case kWindSpeed:
        // The sign has a byte of its own: -250 gives 1, 0x00, 0xFA in bytes 4 to 6.
        page[4] = value < 0 ? 1 : 0;
        word(5, std::abs(value));
        break;
    default:
        word(4, value);
        break;
    }
    // Assigns only the ANTMsg base; priority and mode are set afterwards so that the assignment
    // cannot overwrite them.
    static_cast<ANTMsg&>(*this) = ANTMsg(page.data(), static_cast<int>(page.size()));
    setPriority(1);
    setMode(1);
}

int AntMsgVexloCorsa::ascii(int byte)
{
    // The digits 0 to 9 give 0 to 9, while a zero byte wraps to 208 and reads as -48.
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(byte - '0'));
}

std::string AntMsgVexloCorsa::version() const
{
    // Each half is printed as a number, so the digits 1, 2, 0, 5 give "12.5", without the leading
    // zero.
    return fmt::format("{}.{}", 10 * ascii(byteAt(4)) + ascii(byteAt(5)), 10 * ascii(byteAt(6)) + ascii(byteAt(7)));
}

std::string AntMsgVexloCorsa::serialNumber() const
{
    return fmt::format("00-00-00-{:02x}-{:02x}-{:02x}", byteAt(0), byteAt(1), byteAt(2));
}

} // namespace VXCommDeviceFramework
