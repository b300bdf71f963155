/*
 * Builds a Saris control command, the opcode followed by its 16-bit values, and reads the command
 * and status back from a response by byte position.
 */
#include "profiles/BTLEMsgSaris.h"

#include "CommsLog.h"

namespace VXCommDeviceFramework {

BTLEMsgSaris::BTLEMsgSaris(int opcode, int a, int b, int c)
    : BTLEMsg(SERVICE_CYCLING_POWER, CHAR_SARIS_POWER, nullptr, 0, true)
{
    put(0, static_cast<std::uint8_t>(opcode));
    switch (opcode) {
    case kTargetPower:
    case kRolling:
    case kGrade:
    case kWindSpeed:
    case kWheelCircumference:
        putU16(1, a);
        break;
    case kUserConfig:
        putU16(1, a);
        putU16(3, b);
        putU16(5, c);
        break;
    default:
        logWarning("Invalid Saris page {:x}", opcode);
        setLength(8);
        break;
    }
}

int BTLEMsgSaris::id() const
{
    return u8(1).value_or(0);
}

int BTLEMsgSaris::status() const
{
    // The top bit is dropped, so 0x40 and 0xC0 both equal kNeedsSetting.
    return u8(2).value_or(0) & 0x7F;
}

} // namespace VXCommDeviceFramework
