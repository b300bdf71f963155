/*
 * Lays out the 24-byte command burst in a local array and passes it to the ANTMsg constructor.
 */
#include "profiles/ANTMsgWahoo.h"

#include <array>
#include <cstdint>

#include "CommsLog.h"

namespace VXCommDeviceFramework {

namespace {

// The initialiser names eight bytes and the language zeroes the other sixteen. For opcode 0x42
// with a = 300, bytes 16 and 17 become 2C 01, and b and c are ignored.
std::array<std::uint8_t, ANTMsgWahoo::kBurstLength> burst(int opcode, int parameter, int a, int b, int c)
{
    std::array<std::uint8_t, ANTMsgWahoo::kBurstLength> bytes{
        0x48, static_cast<std::uint8_t>(opcode), static_cast<std::uint8_t>(parameter), 0x03, 0xFF, 0xFF, 0xFF, 0xFF};
    const auto putU16 = [&bytes](std::size_t offset, int value) {
        bytes[offset] = static_cast<std::uint8_t>(value & 0xFF);
        bytes[offset + 1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
    };
    switch (opcode) {
    case 0x42:
    case 0x44:
    case 0x46:
    case 0x47:
    case 0x48:
        putU16(16, a);
        break;
    case 0x43:
        putU16(16, a);
        putU16(18, b);
        putU16(20, c);
        break;
    default:
        // An unknown opcode still yields a full burst, with its value bytes left at zero.
        logWarning("Page {:x} not supported by Wahoo trainer", opcode);
        break;
    }
    return bytes;
}

} // namespace

ANTMsgWahoo::ANTMsgWahoo(int opcode, int parameter, int a, int b, int c)
    : ANTMsg(burst(opcode, parameter, a, b, c).data(), kBurstLength)
{}

} // namespace VXCommDeviceFramework
