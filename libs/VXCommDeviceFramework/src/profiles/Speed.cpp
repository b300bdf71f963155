/*
 * Decodes the pages of an ANT+ speed sensor and passes wheel rate, battery level and manufacturer
 * to the device. Pages 0 and 5 both feed computeSpeed, which needs two samples: it compares the
 * cumulative counters with those kept from the page before. The manufacturer id stored from page 2
 * decides whether a model number is reported later.
 */
#include "profiles/Speed.h"

#include "ANTDevice.h"
#include "ANTManufacturer.h"
#include "ANTMsg.h"
#include "CommsLog.h"
#include "PayloadHelper.h"

namespace VXCommDeviceFramework {

void Speed::computeSpeed(const ANTMsg& msg)
{
    // Both counters are 16 bits wide and wrap, which is why the rate helper is given the width 16.
    // The first sample has nothing to be compared with, so it is only stored.
    const int time = msg.u16At(4);
    const int revolutions = msg.u16At(6);
    if (m_hasSample) {
        m_device->setSensorValue(SENSOR_WHEEL_RATE, PayloadHelper::getFloatRateMin(revolutions, m_lastWheelRevolutions,
                                                                                   time, m_lastWheelEventTime, 16));
    }
    m_hasSample = true;
    m_lastWheelRevolutions = revolutions;
    m_lastWheelEventTime = static_cast<std::uint16_t>(time);
}

void Speed::incomingAntMsg(const ANTMsg& msg)
{
    switch (msg.pageId()) {
    case 0:
        logTraceHere("Default page received from Speed device {:04x}", m_device->deviceId());
        computeSpeed(msg);
        break;
    case 1:
        logTraceHere("Cumulative operating time received from Speed device {:04x}", m_device->deviceId());
        break;
    case 2:
        m_manufacturerId = msg.byteAt(1);
        logTraceHere("Manufacturer received from Speed device {:04x} on channel {}: {}", m_device->deviceId(),
                     msg.channel(), ANTManufacturer::manufacturerName(m_manufacturerId));
        m_device->updateManufacturer(m_manufacturerId, 0);
        break;
    case 3:
        logTraceHere("Product page received from Speed device {:04x}", m_device->deviceId());
        break;
    case 4: {
        // The battery status sits in bits 4 to 6. Status 1 becomes 100, 3 becomes 50 and 5 becomes
        // 0; 0, 6 and 7 give no level, and the last reported value stays.
        const int status = (msg.byteAt(3) >> 4) & 0x07;
        if (status >= 1 && status <= 5) {
            m_device->setSensorValue(SENSOR_BATTERY, 125 - 25 * status);
        }
        break;
    }
    case 5:
        logTraceHere("Speed motion page received from Speed device {:04x}", m_device->deviceId());
        computeSpeed(msg);
        break;
    default:
        logWarning("Unhandled Page ID {:02x} in Speed profile", msg.pageId());
        break;
    }
}

void Speed::modelReceived(int model)
{
    // A model that comes while the manufacturer id is still 0 is dropped, not kept for later.
    if (m_manufacturerId != 0) {
        reportModel("speed sensor", CATEGORY_SPEED, model);
    }
}

void Speed::otherValue(int valueType, int)
{
    logWarning("Speed: Unhandled value type: {}", valueType);
}

void Speed::incomingAntValue(CommsSensorType sensor, float value)
{
    // Either sensor type is reported as wheel rate, with the value unconverted.
    if (sensor == SENSOR_SPEED || sensor == SENSOR_WHEEL_RATE) {
        m_device->setSensorValue(SENSOR_WHEEL_RATE, value);
    } else {
        logWarning("Unexpected value received in Speed sensor: {}", static_cast<int>(sensor));
    }
}

} // namespace VXCommDeviceFramework
