/*
 * Derives cadence and wheel rate from cumulative revolution counts and event times, received as
 * ANT+ messages or as Bluetooth LE CSC measurements. Both paths keep the previous counts in the
 * same last... fields and report from the difference, so a first sample only sets the starting
 * point. When a count stands still, a StopWatch decides when zero is reported; it is marked after
 * each computed rate. The Bluetooth path can also narrow the device's category to speed or
 * cadence.
 */
#include "profiles/SpeedCadence.h"

#include "ANTDevice.h"
#include "ANTManufacturer.h"
#include "ANTMsg.h"
#include "BTLEMsg.h"
#include "CommsLog.h"
#include "PayloadHelper.h"

namespace VXCommDeviceFramework {

namespace {
constexpr int kDeviceType = 0x79;
constexpr int kElite = 86;
} // namespace

void SpeedCadence::incomingAntMsg(const ANTMsg& msg)
{
    if (msg.deviceType() != kDeviceType) {
        logWarning("Unhandled device type {:02x} received in Speed&Cadence profile", msg.deviceType());
        return;
    }
    // The message has a fixed layout of four 16-bit fields: crank time, crank revolutions, wheel
    // time, wheel revolutions. Since crank and wheel always come together here, hasCrankSample
    // alone guards both halves.
    const auto crankTime = static_cast<std::uint16_t>(msg.u16At(0));
    const auto crankRevolutions = static_cast<std::uint16_t>(msg.u16At(2));
    const auto wheelTime = static_cast<std::uint16_t>(msg.u16At(4));
    const auto wheelRevolutions = static_cast<std::uint16_t>(msg.u16At(6));
    if (!hasCrankSample) {
        hasCrankSample = true;
    } else {
        // An unchanged event time means no new crank event. That may just be slow pedalling, so
        // the last cadence stands until the StopWatch reports a stop. No zero is sent while the
        // count or the time reads 0.
        if (crankTime == lastCrankEventTime) {
            if (lastCadenceUpdate.stopped(*device) && crankRevolutions != 0 && crankTime != 0) {
                device->setSensorValue(SENSOR_CADENCE, 0);
            }
        } else {
            // The helper gives revolutions per second and the factor 60 makes it rpm: one turn in
            // 1024 ticks of 1/1024 s is 1 rev/s, or 60 rpm. The width 16 lets it handle counters
            // that wrap.
            const float cadence = PayloadHelper::getFloatRateMin(crankRevolutions, lastCrankRevolutions, crankTime,
                                                                 lastCrankEventTime, 16) *
                                  60.0F;
            logTraceHere("Cadence received {:.1f} rpm ({} - {})/({} - {})", cadence, crankRevolutions,
                         lastCrankRevolutions, crankTime, lastCrankEventTime);
            device->setSensorValue(SENSOR_CADENCE, cadence);
            lastCadenceUpdate.sent(*device);
        }
        if (wheelTime == lastWheelEventTime) {
            if (lastSpeedUpdate.stopped(*device) && wheelRevolutions != 0 && wheelTime != 0) {
                device->setSensorValue(SENSOR_SPEED, 0);
            }
        } else {
            float rate = PayloadHelper::getFloatRateMin(wheelRevolutions, lastWheelRevolutions, wheelTime,
                                                        lastWheelEventTime, 16);
            logTraceHere("Speed received {:.1f} Hz ({} - {})/({} - {})", rate, wheelRevolutions, lastWheelRevolutions,
                         wheelTime, lastWheelEventTime);
            // On this path the correction factor applies to one manufacturer only, and a factor of
            // 0 leaves the rate as it is. The Bluetooth path asks for a factor whatever the
            // manufacturer.
            if (device->manufacturer() == kElite) {
                const float magic = ANTManufacturer::magicNumber(kElite, device->modelNumber());
                if (magic != 0.0F) {
                    rate *= magic;
                    logDebug("Calculated speed from SpeedCadence ANT+ (magic {}): {}", magic, rate);
                }
            }
            device->setSensorValue(SENSOR_WHEEL_RATE, rate);
            lastSpeedUpdate.sent(*device);
        }
    }
    // Stored after every accepted message, also when nothing was reported, so the next difference
    // spans exactly one message interval.
    lastCrankEventTime = crankTime;
    lastCrankRevolutions = crankRevolutions;
    lastWheelEventTime = wheelTime;
    lastWheelRevolutions = wheelRevolutions;
}

void SpeedCadence::incomingAntValue(int valueType, int value)
{
    // Only signal strength and battery are accepted as integer values; rates come through the
    // float overload.
    if (valueType == SENSOR_SIGNAL_STRENGTH || valueType == SENSOR_BATTERY) {
        device->setSensorValue(static_cast<CommsSensorType>(valueType), value);
    } else {
        logInfo("S&C: Unhandled value type: {}", valueType);
    }
}

void SpeedCadence::incomingAntValue(CommsSensorType sensor, float value)
{
    logTraceHere("SpeedCadence::incomingAntValue({}: {})", static_cast<int>(sensor), value);
    if (sensor == SENSOR_SPEED || sensor == SENSOR_WHEEL_RATE) {
        device->setSensorValue(SENSOR_WHEEL_RATE, value);
    } else if (sensor == SENSOR_CADENCE) {
        device->setSensorValue(SENSOR_CADENCE, value);
    } else {
        logWarning("Unexpected value received in Speed&Cadence sensor: {}", static_cast<int>(sensor));
    }
}

void SpeedCadence::incomingBtleMsg(const BTLEMsg& msg)
{
    const auto flags = msg.u8(0);
    // Bit 0 of the flags announces wheel data and bit 1 crank data. An empty payload has no flags,
    // so both stay false and the message changes nothing.
    const bool hasSpeed = flags && (*flags & 0x01) != 0;
    const bool hasCadence = flags && (*flags & 0x02) != 0;
    logTraceHere("S&C characteristic: {}, cadence: {}, speed: {}",
                 BTLEServices::gattCharacteristicName(msg.characteristicType()), hasCadence, hasSpeed);
    if (msg.characteristicType() != CHAR_CSC_MEASUREMENT) {
        logWarning("Unhandled characteristic in S&C: {}",
                   BTLEServices::gattCharacteristicName(msg.characteristicType()));
        return;
    }
    // Wheel data takes six bytes after the flags, a 32-bit count and a 16-bit time, which puts
    // crank data at offset 7, or at 1 when there is no wheel data. The wheel fields are read in
    // either case, but used only if hasSpeed is set.
    const std::size_t crankOffset = hasSpeed ? 7 : 1;
    const auto wheelRevolutionsField = msg.u32(1);
    const auto wheelTimeField = msg.u16(5);
    const auto crankRevolutionsField = msg.u16(crankOffset);
    const auto crankTimeField = msg.u16(crankOffset + 2);
    // Only announced fields must be present: flags 0x03 need 11 bytes, flags 0x02 only 5. The
    // check comes before any state is touched, so a short message leaves the previous sample
    // intact for the next one.
    if ((hasSpeed && (!wheelRevolutionsField || !wheelTimeField)) ||
        (hasCadence && (!crankRevolutionsField || !crankTimeField))) {
        logWarning("Short CSC measurement dropped: {}", msg.toString());
        return;
    }
    const std::uint32_t wheelRevolutions = wheelRevolutionsField.value_or(0);
    const std::uint16_t wheelTime = wheelTimeField.value_or(0);
    const std::uint16_t crankRevolutions = crankRevolutionsField.value_or(0);
    const std::uint16_t crankTime = crankTimeField.value_or(0);

    // The first measurement with just one kind of data settles the category for the life of this
    // object. One with both kinds leaves it open, and a trainer keeps its category.
    if (!categoryDecided && device->deviceCategory() != CATEGORY_TRAINER) {
        if (hasCadence && !hasSpeed) {
            device->updateCategory(CATEGORY_CADENCE);
            categoryDecided = true;
        } else if (hasSpeed && !hasCadence) {
            device->updateCategory(CATEGORY_SPEED);
            categoryDecided = true;
        }
    }

    if (hasCadence) {
        if (!hasCrankSample) {
            // Here the revolution count, not the event time as on ANT, tells whether the crank has
            // moved.
            hasCrankSample = true;
        } else if (crankRevolutions == lastCrankRevolutions) {
            if (lastCadenceUpdate.stopped(*device) && crankRevolutions != 0 && crankTime != 0) {
                device->setSensorValue(SENSOR_CADENCE, 0);
            }
        } else {
            const float cadence = PayloadHelper::getFloatRateMin(crankRevolutions, lastCrankRevolutions, crankTime,
                                                                 lastCrankEventTime, 16) *
                                  60.0F;
            logTraceHere("({} - {})/({} - {}) = {}", crankRevolutions, lastCrankRevolutions, crankTime,
                         lastCrankEventTime, cadence);
            device->setSensorValue(SENSOR_CADENCE, cadence);
            lastCadenceUpdate.sent(*device);
        }
        // Updated only when crank data was present, so a message with wheel data alone does not
        // disturb the crank baseline. The wheel fields below follow the same rule.
        lastCrankRevolutions = crankRevolutions;
        lastCrankEventTime = crankTime;
    }

    if (hasSpeed) {
        const int maker = device->manufacturer();
        const int model = device->modelNumber();
        // Looked up for each message, after the category step above, so a category just changed
        // already counts in the choice of sensor. The stop report and the rate go to the same
        // target.
        const CommsSensorType target = ANTManufacturer::wheelDataSensor(maker, model, device->deviceCategory());
        if (!hasWheelSample) {
            hasWheelSample = true;
        } else if (wheelRevolutions == lastWheelRevolutions) {
            if (lastSpeedUpdate.stopped(*device) && wheelRevolutions != 0 && wheelTime != 0) {
                device->setSensorValue(target, 0);
            }
        } else if (PayloadHelper::diffRollover(wheelRevolutions, lastWheelRevolutions, 32) < 0) {
            // A count that went back (a restarted sensor) starts over instead of giving a negative speed.
            logDebug("CSC wheel revolutions went back from {} to {}", lastWheelRevolutions, wheelRevolutions);
        } else {
            float magic = ANTManufacturer::magicNumber(maker, model);
            // A factor of 0 would wipe out the speed, so it is taken as "no correction" and
            // replaced by 1.
            if (magic == 0.0F) {
                magic = 1.0F;
            }
            const float rate = PayloadHelper::getFloatRateMin(wheelRevolutions, lastWheelRevolutions, wheelTime,
                                                              lastWheelEventTime, 32);
            logTraceHere("({} - {})/({} - {}) = {}, magic {}", wheelRevolutions, lastWheelRevolutions, wheelTime,
                         lastWheelEventTime, rate, magic);
            device->setSensorValue(target, rate * magic);
            logDebug("Calculated speed from SpeedCadence BTLE(magic {}): {}", magic, rate * magic);
            lastSpeedUpdate.sent(*device);
        }
        // Also reached after a count that went back. If it fell from 5000 to 3, nothing is
        // reported, but 3 becomes the baseline and a following 5 counts as two revolutions.
        lastWheelRevolutions = wheelRevolutions;
        lastWheelEventTime = wheelTime;
    }
}

} // namespace VXCommDeviceFramework
