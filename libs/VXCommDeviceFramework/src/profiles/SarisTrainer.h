#pragma once

#include "IBTLEProfile.h"
#include "profiles/ANTPlusTrainer.h"

namespace VXCommDeviceFramework {

/// Saris (formerly CycleOps) trainer: the FE-C trainer over ANT with its own channel period and
/// identity, and over Bluetooth LE the vendor trainer-control commands, each sent on its own
/// (no simulation-mode bookkeeping). Wind speed never reaches the trainer. On a Wahoo trainer,
/// which carries the same characteristic, it stands aside: the Wahoo profile steers it.
/// Thread contract: as ANTPlusTrainer; incomingBtleMsg on the thread delivering notifications.
class SarisTrainer final : public ANTPlusTrainer, public IBTLEProfile {
public:
    static constexpr int kManufacturer = 9;
    static constexpr int kPeriod = 8182;

    /// `device` is not owned and outlives the profile.
    explicit SarisTrainer(ANTDevice* device) : ANTPlusTrainer(device) {}

    void incomingAntMsg(const ANTMsg& msg) override;
    [[nodiscard]] int period() const override { return kPeriod; }
    [[nodiscard]] int manufacturer() const override { return kManufacturer; }

    void setTargetPower(UserConfig* config) override;
    void setAerodynamicCoefficent(UserConfig* config) override;
    void setRollingCoefficent(UserConfig* config) override;
    void setSlope(UserConfig* config) override;
    void setWindSpeed(UserConfig* config) override;
    void setDraftingFactor(UserConfig* config) override;
    void setUserWeight(UserConfig* config) override;
    void setBikeWeigth(UserConfig* config) override;
    void setWheelDiameter(UserConfig* config) override;
    [[nodiscard]] bool canBtleControlConfig(CommsConfigType config) const override;
    void setUserConfig(UserConfig* config) override;
    void incomingBtleMsg(const BTLEMsg& msg) override;

private:
    void sendCommand(int opcode, int a, int b = 0, int c = 0);
};

} // namespace VXCommDeviceFramework
