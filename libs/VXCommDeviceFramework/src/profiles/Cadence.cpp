#include "profiles/Cadence.h"

#include "ANTDevice.h"
#include "ANTManufacturer.h"
#include "ANTMsg.h"
#include "CommsLog.h"
#include "PayloadHelper.h"

namespace VXCommDeviceFramework {

void Cadence::incomingAntMsg(const ANTMsg& msg)
{
    const auto time = static_cast<std::uint16_t>(msg.u16At(4));
    const auto revolutions = static_cast<std::uint16_t>(msg.u16At(6));
    if (!hasSample) {
        hasSample = true;
    } else if (time == lastCrankEventTime) {
        if (lastCadenceUpdate.stopped(*device) && revolutions != 0 && time != 0) {
            device->setSensorValue(SENSOR_CADENCE, 0);
        }
    } else {
        device->setSensorValue(
            SENSOR_CADENCE,
            PayloadHelper::getFloatRateMin(revolutions, lastCrankRevolutions, time, lastCrankEventTime, 16) * 60.0F);
        lastCadenceUpdate.sent(*device);
    }
    lastCrankRevolutions = revolutions;
    lastCrankEventTime = time;

    switch (msg.pageId()) {
    case 0:
        logTraceHere("Default page received from Cadence device {:04x}", device->deviceId());
        break;
    case 1:
        logTraceHere("Cumulative operating time page received from Cadence device {:04x} on channel {}",
                     device->deviceId(), msg.channel());
        break;
    case 2:
        manufacturerId = msg.byteAt(1);
        logTraceHere("Manufacturer received from Cadence device {:04x} on channel {}: {}", device->deviceId(),
                     msg.channel(), ANTManufacturer::manufacturerName(manufacturerId));
        device->updateManufacturer(manufacturerId, 0);
        break;
    case 3:
        logTraceHere("Product page received from Cadence device {:04x}", device->deviceId());
        break;
    case 4:
        logTraceHere("Battery status page received from Cadence device {:04x}: {}/256 V", device->deviceId(),
                     msg.byteAt(2));
        break;
    default:
        logWarning("Unhandled Page ID {:02x} in Cadence profile", msg.pageId());
        break;
    }
}

void Cadence::incomingAntValue(int valueType, int value)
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
            logDebug("Manufacturer received from cadence sensor {:04x}: {} {}", device->deviceId(),
                     ANTManufacturer::manufacturerName(manufacturerId),
                     ANTManufacturer::modelName(manufacturerId, value, CATEGORY_CADENCE));
            device->updateManufacturer(manufacturerId, value);
        }
        break;
    default:
        logWarning("Cadence: Unhandled value type: {}", valueType);
        break;
    }
}

void Cadence::incomingAntValue(CommsSensorType sensor, float value)
{
    if (sensor == SENSOR_CADENCE) {
        device->setSensorValue(SENSOR_CADENCE, value);
    } else {
        logWarning("Unexpected value received in Cadence sensor: {}", static_cast<int>(sensor));
    }
}

} // namespace VXCommDeviceFramework
