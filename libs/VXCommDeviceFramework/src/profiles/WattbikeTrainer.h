#pragma once

#include <atomic>
#include <cstdint>

#include "IBTLEProfile.h"
#include "IDevProfileControllable.h"

namespace VXCommDeviceFramework {

class ANTDevice;
class BTLEMsgWattbike;

/// Wattbike indoor bike over its vendor service: sets the ERG target and the gear, and turns the
/// bike's own controls (a gear or target changed on the bike, the switch to slope riding, the
/// right handlebar button) into requests for the client as sensor values. Reports no power,
/// cadence or speed (the bike's standard services do). Every command built, sent or not, takes
/// the next sequence number.
/// Thread contract: setters on the device timer thread, incomingBtleMsg on the thread delivering
/// notifications; the sequence counter is atomic.
class WattbikeTrainer final : public IBTLEProfile, public IDevProfileControllable {
public:
    static constexpr int kGears = 22;

    /// `device` is not owned and outlives the profile.
    explicit WattbikeTrainer(ANTDevice* device) : m_device(device) {}

    void incomingBtleMsg(const BTLEMsg& msg) override;
    void init() override;
    void setTargetPower(UserConfig* config) override;
    void setBasicResistance(UserConfig* /*config*/) override {}
    void setAerodynamicCoefficent(UserConfig* /*config*/) override {}
    void setRollingCoefficent(UserConfig* /*config*/) override {}
    /// Builds the slope command and sends nothing.
    void setSlope(UserConfig* config) override;
    void setWindSpeed(UserConfig* /*config*/) override {}
    void setDraftingFactor(UserConfig* /*config*/) override {}
    /// Builds the user-weight command and sends nothing.
    void setUserWeight(UserConfig* config) override;
    void setBikeWeigth(UserConfig* /*config*/) override {}
    void setWheelDiameter(UserConfig* /*config*/) override {}
    void setGearRatio(UserConfig* /*config*/) override {}
    void setGearNumber(UserConfig* config) override;
    [[nodiscard]] bool canBtleControlConfig(CommsConfigType config) const override;

private:
    [[nodiscard]] int nextSequence() { return static_cast<int>(m_sequence.fetch_add(1) & 0xFF); }
    void rightButton(const BTLEMsgWattbike& reply);

    ANTDevice* m_device;
    std::atomic<std::uint32_t> m_sequence{0};
};

} // namespace VXCommDeviceFramework
