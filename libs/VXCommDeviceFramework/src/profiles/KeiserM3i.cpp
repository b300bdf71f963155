#include "profiles/KeiserM3i.h"

#include "ANTDevice.h"
#include "CommsLog.h"

namespace VXCommDeviceFramework {

namespace {
constexpr int kMinLength = 4;
constexpr int kMaxLength = 19;
constexpr int kFormat = 6;
} // namespace

BTLEMsgKeiser::BTLEMsgKeiser(const BTLEMsg& received) : BTLEMsg(received)
{
    if (length() < kMinLength || length() > kMaxLength) {
        return;
    }
    const std::size_t pos = u8(0) == 0x02 && u8(1) == 0x01 ? 2 : 0;
    const int major = u8(pos).value_or(0);
    const int minor = u8(pos + 1).value_or(0);
    if (major != kFormat || length() <= static_cast<int>(pos) + 15) {
        logInfo("Keiser M3I firmware version not supported: {}.{} or invalid length: {}", major, minor, length());
        return;
    }
    dataType = u8(pos + 2).value_or(0);
    cadence = u16(pos + 4).value_or(0);
    hr = u16(pos + 6).value_or(0) / 10;
    power = u16(pos + 8).value_or(0);
    time = u8(pos + 12).value_or(0) * 60 + u8(pos + 13).value_or(0);
    m_decoded = true;
    logDebug("Keiser: cadence {} power {}", cadence, power);
}

void KeiserM3i::incomingBtleMsg(const BTLEMsg& msg)
{
    const BTLEMsgKeiser values(msg);
    if (!values.decoded()) {
        return; // nothing to report from a payload that was not decoded
    }
    if (values.dataType != 0) {
        m_device->setSensorValue(SENSOR_POWER, 0);
        m_device->setSensorValue(SENSOR_CADENCE, 0);
        return;
    }
    m_device->setSensorValue(SENSOR_POWER, static_cast<float>(values.power));
    m_device->setSensorValue(SENSOR_CADENCE, static_cast<float>(values.cadence) / 10.0F);
    m_device->setSensorValue(SENSOR_HR, values.hr);
}

} // namespace VXCommDeviceFramework
