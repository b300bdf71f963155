#pragma once

#include <atomic>
#include <cstdint>

#include "IBTLEProfile.h"
#include "IDevProfileControllable.h"

namespace VXCommDeviceFramework {

class ANTDevice;
class UserConfig;

/// Kinetic trainer over its scrambled vendor service: every notification is descrambled and
/// gives power, cadence and speed; target power, basic resistance and the simulation parameters
/// are sent scrambled to the control point. The cipher is a deployment value (`MakerSecrets`):
/// without it nothing is read or sent, and that is logged once.
/// Values are clamped to their 16-bit fields; the simulation values carry a fixed scale each
/// (kg, 1/10000, 1/1000 kg/m, 0.01 %, 0.01 m/s) so small coefficients and grades do not all
/// become 0.
/// Thread contract: incomingBtleMsg on the thread delivering notifications, setters on the
/// device timer thread.
class KineticTrainer final : public IBTLEProfile, public IDevProfileControllable {
public:
    /// `device` is not owned and outlives the profile.
    explicit KineticTrainer(ANTDevice* device) : m_device(device) {}

    void incomingBtleMsg(const BTLEMsg& msg) override;
    void init() override {}
    void setTargetPower(UserConfig* config) override;
    void setBasicResistance(UserConfig* config) override;
    void setAerodynamicCoefficent(UserConfig* config) override { setSimulationMode(*config); }
    void setRollingCoefficent(UserConfig* config) override { setSimulationMode(*config); }
    void setSlope(UserConfig* config) override { setSimulationMode(*config); }
    void setWindSpeed(UserConfig* config) override { setSimulationMode(*config); }
    void setDraftingFactor(UserConfig* config) override { setSimulationMode(*config); }
    void setUserWeight(UserConfig* config) override { setSimulationMode(*config); }
    void setBikeWeigth(UserConfig* config) override { setSimulationMode(*config); }
    void setWheelDiameter(UserConfig* /*config*/) override {}
    void setGearRatio(UserConfig* /*config*/) override {}
    void setGearNumber(UserConfig* /*config*/) override {}
    [[nodiscard]] bool canBtleControlConfig(CommsConfigType config) const override;

    /// Sends the simulation command: total mass, rolling resistance, wind coefficient, grade and
    /// wind speed.
    void setSimulationMode(const UserConfig& config) const;

private:
    void send(int type, std::initializer_list<int> values) const;
    /// Logs, once per profile, that the cipher is not configured.
    void reportUnavailable(const char* what) const;

    ANTDevice* m_device;
    mutable std::atomic<bool> m_reportedUnavailable{false};
};

} // namespace VXCommDeviceFramework
