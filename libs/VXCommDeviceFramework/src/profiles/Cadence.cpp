/*
 * Turns the crank event time and revolution count of each ANT message into a cadence in rpm, and
 * reports 0 once the crank has stood still long enough. Each message is compared with the one
 * before, whose two counters are kept as members. After that the page number decides what else is
 * done, which is mostly logging, apart from the manufacturer page. Cadence values that arrive
 * ready-made go straight to the sensor.
 */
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
    // The first message only sets the baseline, since a rate needs two samples.
    if (!m_hasSample) {
        m_hasSample = true;
    } else if (time == m_lastCrankEventTime) {
        // An unchanged event time means no new crank event. That alone is no stop, as slow
        // pedalling repeats it too, so the stop watch must agree; with either counter at 0 nothing
        // is reported.
        if (m_lastCadenceUpdate.stopped(*m_device) && revolutions != 0 && time != 0) {
            m_device->setSensorValue(SENSOR_CADENCE, 0);
        }
    } else {
        m_device->setSensorValue(SENSOR_CADENCE, PayloadHelper::getFloatRateMin(revolutions, m_lastCrankRevolutions,
                                                                                time, m_lastCrankEventTime, 16) *
                                                     60.0F);
        m_lastCadenceUpdate.sent(*m_device);
    }
    // Stored after the comparison above, for every message, so the next one is measured against
    // this one.
    m_lastCrankRevolutions = revolutions;
    m_lastCrankEventTime = time;

    switch (msg.pageId()) {
    case 0:
        logTraceHere("Default page received from Cadence device {:04x}", m_device->deviceId());
        break;
    case 1:
        logTraceHere("Cumulative operating time page received from Cadence device {:04x} on channel {}",
                     m_device->deviceId(), msg.channel());
        break;
    case 2:
        m_manufacturerId = msg.byteAt(1);
        logTraceHere("Manufacturer received from Cadence device {:04x} on channel {}: {}", m_device->deviceId(),
                     msg.channel(), ANTManufacturer::manufacturerName(m_manufacturerId));
        m_device->updateManufacturer(m_manufacturerId, 0);
        break;
    case 3:
        logTraceHere("Product page received from Cadence device {:04x}", m_device->deviceId());
        break;
    case 4:
        logTraceHere("Battery status page received from Cadence device {:04x}: {}/256 V", m_device->deviceId(),
                     msg.byteAt(2));
        break;
    default:
        logWarning("Unhandled Page ID {:02x} in Cadence profile", msg.pageId());
        break;
    }
}

void Cadence::modelReceived(int model)
{
    // While the manufacturer is still 0, a model number is dropped here.
    if (m_manufacturerId != 0) {
        reportModel("cadence sensor", CATEGORY_CADENCE, model);
    }
}

void Cadence::otherValue(int valueType, int)
{
    logWarning("Cadence: Unhandled value type: {}", valueType);
}

void Cadence::incomingAntValue(CommsSensorType sensor, float value)
{
    if (sensor == SENSOR_CADENCE) {
        m_device->setSensorValue(SENSOR_CADENCE, value);
    } else {
        logWarning("Unexpected value received in Cadence sensor: {}", static_cast<int>(sensor));
    }
}

} // namespace VXCommDeviceFramework
