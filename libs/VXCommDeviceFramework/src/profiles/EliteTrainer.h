#pragma once

#include "IBTLEProfile.h"
#include "profiles/ANTPlusTrainer.h"

namespace VXCommDeviceFramework {

/// Elite trainer: the FE-C trainer over ANT (pages on the maker's own ANT device type are
/// ignored), and over Bluetooth LE three commands to the trainer brake (target power, basic
/// resistance, simulation) plus the rider and bike mass. Each configuration goes over one
/// protocol only: Bluetooth LE whenever the device has it, ANT otherwise. Reads nothing over
/// Bluetooth LE.
/// Thread contract: as ANTPlusTrainer; incomingBtleMsg on the thread delivering notifications.
class EliteTrainer final : public ANTPlusTrainer, public IBTLEProfile {
public:
    static constexpr int kManufacturer = 86;
    static constexpr int kPrivateDeviceType = 0x13;
    static constexpr int kElitePeriod = 31814;

    /// `device` is not owned and outlives the profile.
    explicit EliteTrainer(ANTDevice* device) : ANTPlusTrainer(device) {}

    void incomingAntMsg(const ANTMsg& msg) override;
    /// 31814 on the maker's own ANT network, 8192 otherwise.
    [[nodiscard]] int period() const override;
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
    [[nodiscard]] bool canBtleControlConfig(CommsConfigType config) const override;
    void incomingBtleMsg(const BTLEMsg& msg) override;

    /// The simulation command; a trainer without the system-weight characteristic takes the
    /// basic resistance instead.
    void setSimulationParameters(UserConfig* config);

private:
    [[nodiscard]] bool overBtle() const;
    void sendResistance(UserConfig* config);
};

} // namespace VXCommDeviceFramework
