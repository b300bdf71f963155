/*
 * Builds one Elite command by writing its fields into a message that starts empty. The caller
 * supplies the characteristic, which is not checked against the type.
 */
#include "profiles/BTLEMsgElite.h"

#include "CommsLog.h"

namespace VXCommDeviceFramework {

namespace {
std::uint8_t byte(int value)
{
    // Keeps the low 8 bits instead of clamping, so 300 becomes 44.
    return static_cast<std::uint8_t>(value & 0xFF);
}
} // namespace

BTLEMsgElite::BTLEMsgElite(BTLECharacteristicUUID characteristic, int type, int a, int b, int c, int d, int e,
                           int /*f*/)
    : BTLEMsg(SERVICE_ELITE, characteristic, nullptr, 0, false)
{
    switch (type) {
    case kTargetPower:
        put(0, 0x00);
        putU16(1, a);
        break;
    case kResistance:
        put(0, 0x01);
        put(1, byte(a));
        break;
    case kSimulation:
        put(0, 0x02);
        putU16(1, a);
        put(3, byte(b));
        put(4, byte(c));
        put(5, byte(d));
        put(6, byte(e));
        break;
    case kWeights:
        // Weights have no opcode in front; byte 0 is already the rider's mass.
        put(0, byte(a));
        put(1, byte(b));
        break;
    default:
        logWarning("Page {:x} not supported by Elite trainer", type);
        break;
    }
}

} // namespace VXCommDeviceFramework
