/*
 * Builds a control-point command in two steps: a helper fills a fixed 7-byte buffer and reports
 * how many bytes count, then the constructor copies that many into the message.
 */
#include "profiles/BTLEMsgFM.h"

#include <array>
#include <cstdint>

namespace VXCommDeviceFramework {

namespace {

std::array<std::uint8_t, 7> commandBytes(int opCode, int a, int b, int c, int d, int& length)
{
    std::array<std::uint8_t, 7> bytes{};
    bytes[0] = static_cast<std::uint8_t>(opCode);
    // An op code without a case below stays at one byte, and its parameters are dropped.
    length = 1;
    switch (opCode) {
    case BTLEMsgFM::kSetTargetInclination:
    case BTLEMsgFM::kSetTargetResistance:
    case BTLEMsgFM::kSetTargetPower:
    case BTLEMsgFM::kSetWheelCircumference:
        bytes[1] = static_cast<std::uint8_t>(a & 0xFF);
        // The low byte goes first, and negatives keep their two's complement form: -100 is sent as
        // 9C FF.
        bytes[2] = static_cast<std::uint8_t>((a >> 8) & 0xFF);
        length = 3;
        break;
    case BTLEMsgFM::kSetSimulation:
        bytes[1] = static_cast<std::uint8_t>(a & 0xFF);
        bytes[2] = static_cast<std::uint8_t>((a >> 8) & 0xFF);
        bytes[3] = static_cast<std::uint8_t>(b & 0xFF);
        bytes[4] = static_cast<std::uint8_t>((b >> 8) & 0xFF);
        // The last two parameters get one byte each, so only their low 8 bits are sent.
        bytes[5] = static_cast<std::uint8_t>(c & 0xFF);
        bytes[6] = static_cast<std::uint8_t>(d & 0xFF);
        length = 7;
        break;
    default:
        break;
    }
    return bytes;
}

} // namespace

BTLEMsgFM::BTLEMsgFM(int opCode, int a, int b, int c, int d)
{
    int length = 0;
    const auto bytes = commandBytes(opCode, a, b, c, d, length);
    *static_cast<BTLEMsg*>(this) =
        BTLEMsg(SERVICE_DEZEDOZ_MACHINE, CHAR_DEZEDOZ_MACHINE_CONTROL_POINT, bytes.data(), length, true);
}

} // namespace VXCommDeviceFramework
