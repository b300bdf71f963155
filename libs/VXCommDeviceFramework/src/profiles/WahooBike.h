#pragma once

#include "IBTLEProfile.h"

namespace VXCommDeviceFramework {

class ANTDevice;

/// The Wahoo indoor bike's vendor service: reports the front and rear gears the rider selected
/// (status characteristic, each gear only when it changed) and logs the shifter controls. Sends
/// nothing; the bike's resistance is steered through its other services.
/// Thread contract: incomingBtleMsg on the thread delivering notifications, which alone touches
/// the last gears.
class WahooBike final : public IBTLEProfile {
public:
    /// `device` is not owned and outlives the profile.
    explicit WahooBike(ANTDevice* device) : m_device(device) {}

    void incomingBtleMsg(const BTLEMsg& msg) override;

private:
    void status(const BTLEMsg& msg);
    static void shifter(const BTLEMsg& msg);

    ANTDevice* m_device;
    int m_lastFrontGear = -1;
    int m_lastRearGear = -1;
};

} // namespace VXCommDeviceFramework
