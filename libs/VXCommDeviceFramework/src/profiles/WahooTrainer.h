#pragma once

#include <cstdint>
#include <functional>

#include "IBTLEProfile.h"
#include "profiles/ANTPlusTrainer.h"

namespace VXCommDeviceFramework {

/// Wahoo trainer: the FE-C trainer over ANT (plus the power-meter pages and the vendor response
/// page these trainers also send), and over Bluetooth LE the vendor trainer-control commands
/// written to the vendor characteristic inside Cycling Power. The simulation parameters go out
/// before the first grade, wind or wheel command after ERG riding (the trainer leaves ERG only
/// then). Reads no values over Bluetooth LE: the power-meter profile does.
/// Thread contract: as ANTPlusTrainer; incomingBtleMsg on the thread delivering notifications.
class WahooTrainer final : public ANTPlusTrainer, public IBTLEProfile {
public:
    static constexpr int kManufacturer = 32;

    /// `device` is not owned and outlives the profile.
    explicit WahooTrainer(ANTDevice* device) : ANTPlusTrainer(device) {}

    void incomingAntMsg(const ANTMsg& msg) override;
    [[nodiscard]] int manufacturer() const override { return kManufacturer; }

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
    void incomingBtleMsg(const BTLEMsg& msg) override;

    /// Sends the simulation-parameters command (total mass, rolling and wind resistance) over
    /// Bluetooth LE and leaves ERG bookkeeping.
    void setSimulationInfo(UserConfig* config);

    /// No simulation parameters were sent since the last target power (or creation).
    [[nodiscard]] bool ergActive() const { return m_ergActive; }

private:
    void sendCommand(int opcode, int a, int b = 0, int c = 0);
    /// Over ANT the FE-C page `antPage` sends; over Bluetooth LE the simulation parameters.
    void antPageOrSimulation(UserConfig* config, const std::function<void()>& antPage);
    void wheelTorquePage(const ANTMsg& msg);

    std::int32_t m_lastWheelEvents = 0;
    std::uint16_t m_lastWheelPeriod = 0;
    bool m_haveWheelSample = false;
    bool m_ergActive = true;
};

} // namespace VXCommDeviceFramework
