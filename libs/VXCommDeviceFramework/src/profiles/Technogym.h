#pragma once

#include "IBTLEProfile.h"
#include "IDevProfileControllable.h"

namespace VXCommDeviceFramework {

class ANTDevice;
class BTLEMsgTG;

/// Technogym bike over its vendor service. Only sends: an ERG target power, or a simulation
/// command that always carries the current grade and, for the setting that changed, one more
/// field (total mass, wheel size, rolling resistance, wind resistance or wind speed). Values
/// that would wrap their field are clamped. Incoming messages are only logged.
/// Thread contract: incomingBtleMsg on the thread delivering notifications, setters on the
/// device timer thread; no state.
class Technogym final : public IBTLEProfile, public IDevProfileControllable {
public:
    /// `device` is not owned and outlives the profile.
    explicit Technogym(ANTDevice* device) : m_device(device) {}

    void incomingBtleMsg(const BTLEMsg& msg) override;
    void init() override {}
    void setTargetPower(UserConfig* config) override;
    void setBasicResistance(UserConfig* /*config*/) override {}
    void setAerodynamicCoefficent(UserConfig* config) override;
    void setRollingCoefficent(UserConfig* config) override;
    void setSlope(UserConfig* config) override;
    void setWindSpeed(UserConfig* config) override;
    void setDraftingFactor(UserConfig* /*config*/) override {}
    void setUserWeight(UserConfig* config) override;
    void setBikeWeigth(UserConfig* config) override;
    void setWheelDiameter(UserConfig* config) override;
    void setGearRatio(UserConfig* /*config*/) override {}
    void setGearNumber(UserConfig* /*config*/) override {}
    [[nodiscard]] bool canBtleControlConfig(CommsConfigType config) const override;

    /// The grade in 0.1 %, rounded, within its signed 16-bit field.
    [[nodiscard]] int getSlope(const UserConfig& config) const;

private:
    void send(BTLEMsgTG& message);

    ANTDevice* m_device;
};

} // namespace VXCommDeviceFramework
