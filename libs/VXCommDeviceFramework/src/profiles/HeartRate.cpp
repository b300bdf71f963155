#include "profiles/HeartRate.h"

#include "ANTDevice.h"
#include "ANTManufacturer.h"
#include "ANTMsg.h"
#include "BTLEMsg.h"
#include "CommsLog.h"

namespace VXCommDeviceFramework {

void HeartRate::incomingAntMsg(const ANTMsg& msg)
{
    const int heartRate = msg.byteAt(7);
    m_device->setSensorValue(SENSOR_HR, heartRate);
    switch (msg.pageId()) {
    case 0:
        break;
    case 1: {
        const int seconds = (msg.byteAt(1) | (msg.byteAt(2) << 8) | (msg.byteAt(3) << 16)) * 2;
        logTraceHere("Cumulative operating time received from HR device {:04x} on channel {}: {}, HR: {}",
                     m_device->deviceId(), msg.channel(), seconds, heartRate);
        break;
    }
    case 2:
        m_manufacturerId = msg.byteAt(1);
        logTraceHere("Manufacturer received from HR device {:04x} on channel {}: {}, HR: {}", m_device->deviceId(),
                     msg.channel(), ANTManufacturer::manufacturerName(m_manufacturerId), heartRate);
        m_device->updateManufacturer(m_manufacturerId, 0);
        break;
    case 3:
        logTraceHere("Product received from HR device {:04x} on channel {}, HR: {}", m_device->deviceId(),
                     msg.channel(), heartRate);
        break;
    case 4:
        logTraceHere("Previus heart beat page received from HR device {:04x}, HR: {}", m_device->deviceId(), heartRate);
        break;
    case 7:
        logTraceHere("Heart rate sensor battery");
        if (msg.byteAt(1) <= 100) {
            m_device->setSensorValue(SENSOR_BATTERY, msg.byteAt(1));
        }
        break;
    default:
        logWarning("Unhandled Page ID {:02x} in HR profile", msg.pageId());
        break;
    }
}

void HeartRate::manufacturerReceived(int manufacturer)
{
    m_manufacturerId = manufacturer;
    m_device->updateManufacturer(manufacturer, 0);
}

void HeartRate::modelReceived(int) {}

void HeartRate::otherValue(int valueType, int)
{
    logInfo("HR: Unhandled value type: {}", valueType);
}

void HeartRate::incomingAntValue(CommsSensorType sensor, float value)
{
    if (sensor == SENSOR_HR) {
        m_device->setSensorValue(SENSOR_HR, value);
    } else {
        logWarning("Unexpected value received in HR sensor: {}", static_cast<int>(sensor));
    }
}

void HeartRate::incomingBtleMsg(const BTLEMsg& msg)
{
    const auto flags = msg.u8(0);
    if (!flags) {
        return;
    }
    const std::optional<int> heartRate =
        (*flags & 0x01) != 0 ? std::optional<int>(msg.u16(1)) : std::optional<int>(msg.u8(1));
    if (!heartRate) {
        logWarning("Short heart rate measurement dropped: {}", msg.toString());
        return;
    }
    logTraceHere("HeartRate::incomingBtleMsg() {} bpm", *heartRate);
    m_device->setSensorValue(SENSOR_HR, *heartRate);
}

} // namespace VXCommDeviceFramework
