#pragma once

#include <cstdint>

#include "BTLEMsg.h"
#include "IBTLEProfile.h"

namespace VXCommDeviceFramework {

class ANTDevice;

/// The live values a Keiser M3i bike puts in the manufacturer data of its advertisements
/// (format 6): data type, cadence (0.1 rpm), heart rate (0.1 bpm), power (W) and time. A payload
/// that is not decoded leaves every field 0.
/// A value type; any thread.
class BTLEMsgKeiser : public BTLEMsg {
public:
    explicit BTLEMsgKeiser(const BTLEMsg& received);

    [[nodiscard]] bool decoded() const { return m_decoded; }
    std::int32_t dataType = 0;
    std::int32_t cadence = 0;
    std::int32_t power = 0;
    std::int32_t hr = 0;
    std::int32_t time = 0;

private:
    bool m_decoded = false;
};

/// Keiser M3i bike: never connected; reports power, cadence and heart rate from the data of its
/// advertisements. Not controllable.
/// Thread contract: incomingBtleMsg on the device timer thread that handles advertisements.
class KeiserM3i final : public IBTLEProfile {
public:
    /// `device` is not owned and outlives the profile.
    explicit KeiserM3i(ANTDevice* device) : m_device(device) {}
    void incomingBtleMsg(const BTLEMsg& msg) override;

private:
    ANTDevice* m_device;
};

} // namespace VXCommDeviceFramework
