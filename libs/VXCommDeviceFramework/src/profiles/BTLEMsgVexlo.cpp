/*
 * Reads power, speed and cadence at fixed offsets, keeping a missing field apart from a real 0.
 */
#include "profiles/BTLEMsgVexlo.h"

namespace VXCommDeviceFramework {

std::optional<int> BTLEMsgVexlo::power() const
{
    const auto value = u16(0);
    return value ? std::optional<int>(*value) : std::nullopt;
}

std::optional<int> BTLEMsgVexlo::speed() const
{
    const auto value = u16(2);
    return value ? std::optional<int>(*value) : std::nullopt;
}

std::optional<int> BTLEMsgVexlo::cadence() const
{
    // 255 is passed on unchanged; comparing it with kNoCadence is left to the caller.
    const auto value = u8(4);
    return value ? std::optional<int>(*value) : std::nullopt;
}

} // namespace VXCommDeviceFramework
