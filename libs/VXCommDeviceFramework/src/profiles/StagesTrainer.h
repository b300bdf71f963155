#pragma once

#include <cstdint>
#include <string>

#include "IBTLEProfile.h"
#include "IDevProfileControllable.h"

namespace VXCommDeviceFramework {

class ANTDevice;
class BTLEMsgStagesConfig;
class BTLEMsgStagesButtonsTrainer;

/// Stages indoor bike over its configuration and input services: asks the bike for its state,
/// sends the rider's and the bike's weights, logs the configuration replies and reports the rear
/// gear, and turns the handlebar buttons into requests for the client (target 5 W up or down in
/// ERG, ERG on or off). Does not steer resistance. A click (pressed, then released) acts once.
/// Thread contract: setters on the device timer thread; incomingBtleMsg on the thread delivering
/// notifications, which alone touches the decoded state.
class StagesTrainer final : public IBTLEProfile, public IDevProfileControllable {
public:
    static constexpr int kGears = 25;

    /// `device` is not owned and outlives the profile.
    explicit StagesTrainer(ANTDevice* device) : m_device(device) {}

    void incomingBtleMsg(const BTLEMsg& msg) override;
    void init() override;
    void setTargetPower(UserConfig* /*config*/) override {}
    void setBasicResistance(UserConfig* /*config*/) override {}
    void setAerodynamicCoefficent(UserConfig* /*config*/) override {}
    void setRollingCoefficent(UserConfig* /*config*/) override {}
    void setSlope(UserConfig* /*config*/) override {}
    void setWindSpeed(UserConfig* /*config*/) override {}
    void setDraftingFactor(UserConfig* /*config*/) override {}
    void setUserWeight(UserConfig* config) override { setWeights(*config); }
    void setBikeWeigth(UserConfig* config) override { setWeights(*config); }
    void setWheelDiameter(UserConfig* /*config*/) override {}
    void setGearRatio(UserConfig* /*config*/) override {}
    void setGearNumber(UserConfig* /*config*/) override {}
    [[nodiscard]] bool canBtleControlConfig(CommsConfigType config) const override;

    void setWeights(const UserConfig& config) const;

private:
    void buttons(const BTLEMsgStagesButtonsTrainer& message);
    void configReply(const BTLEMsgStagesConfig& reply);
    void gearReply(const BTLEMsgStagesConfig& reply);
    void firmwareReply(const BTLEMsgStagesConfig& reply);
    /// Whether a button in state `state` acts now: on its press, or on a release whose press was
    /// not seen; never on hold.
    [[nodiscard]] bool acts(std::uint16_t mask, int state);
    void increaseTargetPower();
    void decreaseTargetPower();
    void changeErgMode();

    ANTDevice* m_device;
    std::uint16_t m_pressed = 0; // buttons whose press has acted and whose release is awaited
    std::string m_leftVersion;   // the last verbose firmware texts
    std::string m_rightVersion;
};

} // namespace VXCommDeviceFramework
