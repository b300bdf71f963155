#include "profiles/Speed.h"

#include "ANTDevice.h"
#include "ANTManufacturer.h"
#include "ANTMsg.h"
#include "CommsLog.h"
#include "PayloadHelper.h"

namespace VXCommDeviceFramework {

void Speed::computeSpeed(const ANTMsg& msg)
{
    const int time = msg.u16At(4);
    const int revolutions = msg.u16At(6);
    if (hasSample) {
        device->setSensorValue(SENSOR_WHEEL_RATE, PayloadHelper::getFloatRateMin(revolutions, lastWheelRevolutions,
                                                                                 time, lastWheelEventTime, 16));
    }
    hasSample = true;
    lastWheelRevolutions = revolutions;
    lastWheelEventTime = static_cast<std::uint16_t>(time);
}

void Speed::incomingAntMsg(const ANTMsg& msg)
{
    switch (msg.pageId()) {
    case 0:
        logTraceHere("Default page received from Speed device {:04x}", device->deviceId());
        computeSpeed(msg);
        break;
    case 1:
        logTraceHere("Cumulative operating time received from Speed device {:04x}", device->deviceId());
        break;
    case 2:
        manufacturerId = msg.byteAt(1);
        logTraceHere("Manufacturer received from Speed device {:04x} on channel {}: {}", device->deviceId(),
                     msg.channel(), ANTManufacturer::manufacturerName(manufacturerId));
        device->updateManufacturer(manufacturerId, 0);
        break;
    case 3:
        logTraceHere("Product page received from Speed device {:04x}", device->deviceId());
        break;
    case 4: {
        const int status = (msg.byteAt(3) >> 4) & 0x07;
        if (status >= 1 && status <= 5) {
            device->setSensorValue(SENSOR_BATTERY, 125 - 25 * status);
        }
        break;
    }
    case 5:
        logTraceHere("Speed motion page received from Speed device {:04x}", device->deviceId());
        computeSpeed(msg);
        break;
    default:
        logWarning("Unhandled Page ID {:02x} in Speed profile", msg.pageId());
        break;
    }
}

void Speed::incomingAntValue(int valueType, int value)
{
    switch (valueType) {
    case SENSOR_SIGNAL_STRENGTH:
    case SENSOR_BATTERY:
        device->setSensorValue(static_cast<CommsSensorType>(valueType), value);
        break;
    case ANT_VALUE_MANUFACTURER:
        manufacturerId = value;
        break;
    case ANT_VALUE_MODEL:
        if (manufacturerId != 0) {
            logDebug("Manufacturer received from speed sensor {:04x}: {} {}", device->deviceId(),
                     ANTManufacturer::manufacturerName(manufacturerId),
                     ANTManufacturer::modelName(manufacturerId, value, CATEGORY_SPEED));
            device->updateManufacturer(manufacturerId, value);
        }
        break;
    default:
        logWarning("Speed: Unhandled value type: {}", valueType);
        break;
    }
}

void Speed::incomingAntValue(CommsSensorType sensor, float value)
{
    if (sensor == SENSOR_SPEED || sensor == SENSOR_WHEEL_RATE) {
        device->setSensorValue(SENSOR_WHEEL_RATE, value);
    } else {
        logWarning("Unexpected value received in Speed sensor: {}", static_cast<int>(sensor));
    }
}

} // namespace VXCommDeviceFramework
