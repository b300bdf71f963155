#pragma once

#include <array>
#include <optional>

#include "ANTMsg.h"
#include "IDevProfileControllable.h"
#include "profiles/AntSensorProfile.h"

namespace VXCommDeviceFramework {

class ANTDevice;

/// Trainer speaking the ANT+ fitness-equipment control pages (device type 0x11): reads speed,
/// heart rate, cadence, power, capabilities, gear and identity from the data pages and turns
/// configuration into the control pages (target power, basic resistance, wind and track
/// resistance, user configuration). On the first manufacturer page of a maker that has a profile
/// of its own it hands the device over to that profile. Base of the makers' FE-C profiles, which
/// reuse its page handling and page builders.
/// Thread contract: incomingAntMsg/incomingAntValue on the thread delivering ANT data, setters on
/// the thread applying configuration; no locks, no control state.
class ANTPlusTrainer : public AntSensorProfile, public IDevProfileControllable {
public:
    static constexpr int _period = 8192;
    static constexpr int _gears_number = 15;
    static constexpr std::array<float, _gears_number> _gear_ratios{1.0F, 1.2F, 1.4F, 1.5F, 1.7F, 1.9F, 2.2F, 2.4F,
                                                                   2.7F, 3.0F, 3.3F, 3.7F, 4.0F, 4.4F, 4.8F};

    /// `device` is not owned and outlives the profile.
    explicit ANTPlusTrainer(ANTDevice* device)
        : AntSensorProfile(device, {SENSOR_POWER, SENSOR_SPEED, SENSOR_CADENCE, SENSOR_HR, SENSOR_SIGNAL_STRENGTH})
    {}
    ~ANTPlusTrainer() override = default;
    ANTPlusTrainer(const ANTPlusTrainer&) = delete;
    ANTPlusTrainer& operator=(const ANTPlusTrainer&) = delete;

    void incomingAntMsg(const ANTMsg& msg) override;
    void incomingAntValue(CommsSensorType sensor, float value) override;
    using AntSensorProfile::incomingAntValue;
    [[nodiscard]] int period() const override { return _period; }
    /// The maker whose profile this is: none for the plain FE-C profile (whatever maker id the
    /// radio reported), so a maker's manufacturer page always hands over to that maker's profile.
    [[nodiscard]] int manufacturer() const override { return 0; }
    [[nodiscard]] int manufacturerPageId() const override { return 80; }

    void init() override;
    void setTargetPower(UserConfig* config) override;
    void setBasicResistance(UserConfig* config) override;
    void setAerodynamicCoefficent(UserConfig* config) override;
    void setRollingCoefficent(UserConfig* config) override;
    void setSlope(UserConfig* config) override;
    void setWindSpeed(UserConfig* config) override;
    void setDraftingFactor(UserConfig* config) override;
    void setUserWeight(UserConfig* config) override;
    void setBikeWeigth(UserConfig* config) override;
    void setWheelDiameter(UserConfig* config) override;
    void setGearRatio(UserConfig* config) override;
    void setGearNumber(UserConfig* config) override;
    [[nodiscard]] bool canBtleControlConfig(CommsConfigType config) const override;
    /// Sends the user configuration page (user and bike weight, wheel diameter, rear gear).
    virtual void setUserConfig(UserConfig* config);

    /// Asks the trainer for a zero-offset and spin-down calibration (over ANT).
    void calibrate();

    // Control pages. Each is nothing when the device's control byte is not available (the
    // maker's own trainers without their deployment setting); the reason is logged.
    /// Page 49: target power in W, 0 to 1000, in 0.25 W.
    [[nodiscard]] std::optional<ANTMsg> targetPowerMsg(float watts) const;
    /// Page 48: basic resistance in percent, 0 to 100, in 0.5 %.
    [[nodiscard]] std::optional<ANTMsg> basicResistanceMsg(float percent) const;
    /// Page 50: wind resistance coefficient in kg/m (not clamped: 2.56 and above wrap), wind
    /// speed in m/s (head wind positive), drafting factor 0 to 1.
    [[nodiscard]] std::optional<ANTMsg> windResistanceMsg(float coefficient, float windSpeed, float drafting) const;
    /// Page 51: grade in percent (-200 to 200) and rolling resistance coefficient (0 to 0.0127).
    [[nodiscard]] std::optional<ANTMsg> trackResistanceMsg(float slope, float rolling) const;
    /// Page 55: user and bike weight in kg, wheel diameter in m, rear gear 1 to 15 (its ratio
    /// from the gear table).
    [[nodiscard]] std::optional<ANTMsg> userConfigMsg(float userWeight, float bikeWeight, float wheelDiameter,
                                                      float gear) const;

    /// The gear an echoed ratio byte (0.03 units) stands for, 1 to 15.
    [[nodiscard]] static int gearForRatio(int ratioByte);

protected:
    /// Where a built control page goes: the ANT channel here; makers' profiles may add their
    /// own transport.
    virtual void deliver(ANTMsg& page);

private:
    void modelReceived(int model) override;
    void otherValue(int valueType, int value) override;
    void send(std::optional<ANTMsg> page);
    [[nodiscard]] std::optional<int> controlByte(int page) const;
    void manufacturerPage(const ANTMsg& msg);
    void trainerPage(const ANTMsg& msg);
    void setFirmwareFromValues();

    int m_trainerModel = 0;
    float m_lastWheelCircumference = 0.0F;
    int m_swVersionMain = 0;
    int m_swVersionSupplemental = 0;
};

} // namespace VXCommDeviceFramework
