/*
 * Writes a command's opcode and values, and reads the command and status back from a response.
 */
#include "profiles/BTLEMsgWahoo.h"

#include "CommsLog.h"

namespace VXCommDeviceFramework {

BTLEMsgWahoo::BTLEMsgWahoo(BTLEServiceUUID service, BTLECharacteristicUUID characteristic, int opcode, int a, int b,
                           int c)
    : BTLEMsg(service, characteristic, nullptr, 0, true)
{
    put(0, static_cast<std::uint8_t>(opcode));
    switch (opcode) {
    case kTargetPower:
    case kResistance:
    case kGrade:
    case kWindSpeed:
    case kWheelCircumference:
        putU16(1, a);
        break;
    case kSimulation:
        putU16(1, a);
        putU16(3, b);
        putU16(5, c);
        break;
    default:
        logWarning("Page {:x} not supported by Wahoo trainer", opcode);
        return;
    }
    // Brings every known command to one length: target power has filled 3 bytes and simulation 7,
    // yet both go out as 8.
    setLength(kLength);
}

int BTLEMsgWahoo::responseCommand() const
{
    return u8(1).value_or(0);
}

int BTLEMsgWahoo::status() const
{
    // The top bit is dropped, so 0x81 reads as 1.
    return u8(3).value_or(0) & 0x7F;
}

} // namespace VXCommDeviceFramework
