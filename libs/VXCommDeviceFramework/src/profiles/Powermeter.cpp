#include "profiles/Powermeter.h"

#include <numbers>

#include <fmt/format.h>

#include "ANTDevice.h"
#include "ANTManufacturer.h"
#include "ANTMsg.h"
#include "BTLEMsg.h"
#include "CommsLog.h"
#include "CommsLogger.h"
#include "PayloadHelper.h"

namespace VXCommDeviceFramework {

namespace {

constexpr int kWahoo = 32;
constexpr int kFecDeviceType = 0x11;
constexpr int kWahooPrivatePage = 0xF0;

int u16be(const ANTMsg& msg, int index)
{
    return (msg.byteAt(index) << 8) | msg.byteAt(index + 1);
}

} // namespace

void Powermeter::incomingAntMsg(const ANTMsg& msg)
{
    if (CommsLogger::logLevel() <= 1) {
        logDebug("Powermeter msg: {}", msg.toString());
    }
    switch (msg.pageId()) {
    case 0x01:
        logTraceHere("Calibration page received from powermeter {:04x}, calibration id: {:02x}", m_device->deviceId(),
                     msg.byteAt(1));
        if (msg.byteAt(1) == 0x10 && msg.byteAt(2) == 0x01) {
            m_torqueCalibrationOffset = u16be(msg, 6);
            logTraceHere("New torque calibration offset received: {}", m_torqueCalibrationOffset);
            m_device->setCTFOffset(m_torqueCalibrationOffset);
        }
        break;
    case 0x10: {
        const int count = msg.byteAt(1);
        const int cadence = msg.byteAt(3);
        const int power = msg.u16At(6);
        logTraceHere("Power page received from powermeter {:04x}, power: {} W, cadence: {} rpm, id: {}",
                     m_device->deviceId(), power, cadence, count);
        if (count == m_lastPowerEventCount) {
            break;
        }
        m_lastPowerEventCount = count;
        m_device->setSensorValue(SENSOR_POWER, power);
        if (cadence != 0xFF) {
            m_device->setSensorValue(SENSOR_CADENCE, cadence);
        }
        break;
    }
    case 0x11: {
        const int cadence = msg.byteAt(3);
        logTraceHere("Wheel torque page received from powermeter {:04x}, cadence: {} rpm", m_device->deviceId(),
                     cadence);
        if (cadence != 0xFF && !(cadence == 0 && m_device->manufacturer() == kWahoo)) {
            m_device->setSensorValue(SENSOR_CADENCE, cadence);
        }
        break;
    }
    case 0x12:
        incomingCrankTorquePage(msg);
        break;
    case 0x13:
        logTraceHere("Torque Effectiveness & Pedal Smoothness page received from powermeter {:04x}",
                     m_device->deviceId());
        break;
    case 0x20:
        incomingCrankTorqueFrequencyPage(msg);
        break;
    case 0x50: {
        m_manufacturerId = msg.u16At(4);
        const int model = msg.u16At(6);
        logTraceHere("Manufacturer received from powermeter {:04x}: {}({}) {}({})", m_device->deviceId(),
                     ANTManufacturer::manufacturerName(m_manufacturerId), m_manufacturerId,
                     ANTManufacturer::modelName(m_manufacturerId, model, CATEGORY_POWERMETER), model);
        m_device->updateManufacturer(m_manufacturerId, model);
        break;
    }
    case 0x51: {
        const std::string serial = msg.productSerialText();
        logTraceHere("Product page received from powermeter {:04x}, serial number: {}", m_device->deviceId(), serial);
        m_device->setSerialNumber(serial);
        break;
    }
    case 0x52:
        logDebug("Battery page received from powermeter {:04x}: {:.2f} V", m_device->deviceId(),
                 static_cast<double>(msg.byteAt(6)) / 256.0);
        break;
    default:
        if (msg.pageIdByte() == kWahooPrivatePage && m_device->manufacturer() == kWahoo) {
            ANTMsg copy = msg;
            copy.deviceType(kFecDeviceType);
            m_device->incomingAntMsg(copy);
        } else {
            logWarning("Unhandled Page ID {:02x} in Power meter profile", msg.pageId());
        }
        break;
    }
}

void Powermeter::incomingCrankTorquePage(const ANTMsg& msg)
{
    const int count = msg.byteAt(1);
    const int cadence = msg.byteAt(3);
    const int period = msg.u16At(4);
    const int torque = msg.u16At(6);
    if (count == m_lastTorqueEventCount) {
        return;
    }
    if (m_lastTorqueEventCount != -1) {
        const auto events = static_cast<float>(PayloadHelper::diffRollover(count, m_lastTorqueEventCount, 8));
        const auto periodDelta = static_cast<float>(PayloadHelper::diffRollover(period, m_lastCrankPeriod, 16));
        const auto torqueDelta = static_cast<float>(PayloadHelper::diffRollover(torque, m_lastAccumulatedTorque, 16));
        const float angularVelocity =
            periodDelta == 0.0F ? 0.0F : 2.0F * std::numbers::pi_v<float> * events / (periodDelta / 2048.0F);
        const float averageTorque = torqueDelta / (32.0F * events);
        const float power = averageTorque * angularVelocity;
        logTraceHere("Crank torque page received from powermeter {:04x}, power {}, cadence: {}", m_device->deviceId(),
                     power, cadence);
        m_device->setSensorValue(SENSOR_POWER, power);
        if (cadence != 0xFF) {
            m_device->setSensorValue(SENSOR_CADENCE, cadence);
        }
    }
    m_lastTorqueEventCount = count;
    m_lastCrankPeriod = period;
    m_lastAccumulatedTorque = torque;
}

void Powermeter::incomingCrankTorqueFrequencyPage(const ANTMsg& msg)
{
    const int count = msg.byteAt(1);
    const int slope = u16be(msg, 2);
    const int timeStamp = u16be(msg, 4);
    const int ticks = u16be(msg, 6);
    if (m_lastCtfEventCount != -1) {
        if (count == m_lastCtfEventCount) {
            if (m_ctfRepeatCount++ >= 11) {
                m_ctfRepeatCount = 0;
                m_device->setSensorValue(SENSOR_POWER, 0);
                m_device->setSensorValue(SENSOR_CADENCE, 0);
            }
            return;
        }
        m_ctfRepeatCount = 0;
        const auto timeUnits = PayloadHelper::diffRollover(timeStamp, m_lastCtfTimeStamp, 16);
        // A page whose time stamp did not move, or without a slope, has no rate to give.
        if (timeUnits == 0 || slope == 0) {
            logDebug("Crank torque freq page from powermeter {:04x} without time or slope dropped",
                     m_device->deviceId());
        } else {
            const float dt = static_cast<float>(timeUnits) * 0.0005F;
            const auto events = static_cast<float>(PayloadHelper::diffRollover(count, m_lastCtfEventCount, 8));
            const float cadence = events * 60.0F / dt;
            const float frequency =
                static_cast<float>(PayloadHelper::diffRollover(ticks, m_lastCtfTorqueTicks, 16)) / dt -
                static_cast<float>(m_torqueCalibrationOffset);
            const float torque = frequency / (static_cast<float>(slope) / 10.0F);
            const float power = torque * cadence * std::numbers::pi_v<float> / 30.0F;
            logTraceHere(
                "Crank torque freq page received from powermeter {:04x}, power {:.1f} cadence {:.1f}, ticks {} "
                "time {} freq {} torque {} slope {}",
                m_device->deviceId(), power, cadence, ticks, dt, frequency, torque, slope);
            if (m_torqueCalibrationOffset == -1) {
                m_device->setSensorValue(SENSOR_POWER, 0);
            } else {
                m_device->setSensorValue(SENSOR_POWER, power);
            }
            m_device->setSensorValue(SENSOR_CADENCE, cadence);
        }
    }
    m_lastCtfEventCount = count;
    m_lastCtfTimeStamp = timeStamp;
    m_lastCtfTorqueTicks = ticks;
}

void Powermeter::modelReceived(int model)
{
    reportModel("powermeter", CATEGORY_POWERMETER, model);
}

void Powermeter::otherValue(int valueType, int value)
{
    if (valueType == ANT_VALUE_CTF_OFFSET) {
        logDebug("CTF calibration offset received from powermeter {:04x}: {}", m_device->deviceId(), value);
        m_device->setCTFOffset(value);
    }
}

void Powermeter::incomingAntValue(CommsSensorType sensor, float value)
{
    if (sensor == SENSOR_POWER) {
        m_device->setSensorValue(SENSOR_POWER, value);
    } else {
        logWarning("Powermeter::incomingAntValue() Unhandled value type {}", static_cast<int>(sensor));
    }
}

void Powermeter::incomingBtleMsg(const BTLEMsg& msg)
{
    switch (msg.characteristicType()) {
    case CHAR_CYCLING_POWER_FEATURE: {
        logTraceHere("Powermeter::incomingMsg() Power feauture");
        const auto feature = msg.u8(0);
        if (feature && (*feature & 0x04) != 0) {
            m_device->setSensorValue(SENSOR_SPEED, 0);
        }
        if (feature && (*feature & 0x08) != 0) {
            m_device->setSensorValue(SENSOR_CADENCE, 0);
        }
        break;
    }
    case CHAR_CYCLING_POWER_MEASUREMENT:
        incomingMeasurement(msg);
        break;
    default:
        logWarning("Unhandled BTLE msg received in power meter: {}",
                   BTLEServices::gattCharacteristicName(msg.characteristicType()));
        break;
    }
}

void Powermeter::incomingMeasurement(const BTLEMsg& msg)
{
    const auto flags = msg.u16(0);
    // Instantaneous power is a signed field.
    const auto power = msg.s16(2);
    if (!flags || !power) {
        logWarning("Short power measurement dropped: {}", msg.toString());
        return;
    }
    logTraceHere("Powermeter::incomingBtleMsg: {} W", *power);
    m_device->setSensorValue(SENSOR_POWER, static_cast<int>(*power));

    const bool hasWheel = (*flags & 0x10) != 0;
    const bool hasCrank = (*flags & 0x20) != 0;
    const std::size_t wheelAt = 4 + ((*flags & 0x01) != 0 ? 1 : 0) + ((*flags & 0x04) != 0 ? 2 : 0);
    const std::size_t crankAt = wheelAt + (hasWheel ? 6 : 0);

    if (hasWheel) {
        const auto revolutions = msg.u32(wheelAt);
        const auto time = msg.u16(wheelAt + 4);
        if (!revolutions || !time) {
            return;
        }
        const int maker = m_device->manufacturer();
        const int model = m_device->modelNumber();
        // Revolutions per second, as every wheel sensor reports them; only a wheel-on trainer's
        // are its speed.
        const CommsSensorType target = ANTManufacturer::wheelDataSensor(maker, model, m_device->deviceCategory());
        if (!m_hasWheelSample) {
            m_hasWheelSample = true;
        } else if (*time == m_lastWheelEventTime) {
            if (m_lastSpeedUpdate.stopped(*m_device) && *revolutions != 0 && *time != 0) {
                m_device->setSensorValue(target, 0);
            }
        } else if (PayloadHelper::diffRollover(*revolutions, m_lastWheelRevolutions, 32) < 0) {
            // A count that went back (a restarted sensor) starts over instead of giving a negative speed.
            logDebug("Power meter wheel revolutions went back from {} to {}", m_lastWheelRevolutions, *revolutions);
        } else {
            float magic = ANTManufacturer::magicNumber(maker, model);
            if (magic == 0.0F) {
                magic = 1.0F;
            }
            // Wheel event times of this characteristic count 1/2048 s.
            const float rate =
                PayloadHelper::getFloatRateMin(*revolutions, m_lastWheelRevolutions, *time, m_lastWheelEventTime, 32) *
                2.0F;
            logTraceHere("({} - {})/({} - {}) = {} Hz, magic {}", *revolutions, m_lastWheelRevolutions, *time,
                         m_lastWheelEventTime, rate, magic);
            m_device->setSensorValue(target, rate * magic);
            logDebug("Calculated speed from Powermeter BTLE(magic {}): {}", magic, rate * magic);
            m_lastSpeedUpdate.sent(*m_device);
        }
        m_lastWheelRevolutions = *revolutions;
        m_lastWheelEventTime = *time;
    }

    if (hasCrank) {
        const auto revolutions = msg.u16(crankAt);
        const auto time = msg.u16(crankAt + 2);
        if (!revolutions || !time) {
            return;
        }
        if (!m_hasCrankSample) {
            m_hasCrankSample = true;
        } else if (*time == m_lastCrankEventTime) {
            if (m_lastCadenceUpdate.stopped(*m_device) && *revolutions != 0 && *time != 0) {
                m_device->setSensorValue(SENSOR_CADENCE, 0);
            }
        } else {
            const float cadence =
                PayloadHelper::getFloatRateMin(*revolutions, m_lastCrankRevolutions, *time, m_lastCrankEventTime, 16) *
                60.0F;
            logTraceHere("({} - {})/({} - {}) = {} rpm", *revolutions, m_lastCrankRevolutions, *time,
                         m_lastCrankEventTime, cadence);
            m_device->setSensorValue(SENSOR_CADENCE, cadence);
            m_lastCadenceUpdate.sent(*m_device);
        }
        m_lastCrankRevolutions = *revolutions;
        m_lastCrankEventTime = *time;
    }
}

} // namespace VXCommDeviceFramework
