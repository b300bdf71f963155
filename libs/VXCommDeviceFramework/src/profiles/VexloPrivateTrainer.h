#pragma once

#include <cstdint>
#include <optional>

#include "IBTLEProfile.h"
#include "IVexloTrainer.h"
#include "profiles/ANTPlusTrainer.h"

namespace VXCommDeviceFramework {

/// The maker's own trainers (and the Korvo trainers that share their protocol): an FE-C trainer
/// whose control pages go out on every transport the device has (ANT first, then the same bytes
/// to the maker's command characteristic), plus the maker's private pages (one-byte commands,
/// the guarded command 243, the maximum-power configuration, the address and test-information
/// pages). Over Bluetooth LE the trainer reports pages on its command characteristic, a status
/// byte and power, speed and cadence on its magnitude characteristic. A manufacturer page only
/// updates the device's identity: this profile is never replaced.
/// Without the maker's secret byte (or, for command 243, its guard) the command is reported
/// unavailable and nothing is sent.
/// Thread contract: as ANTPlusTrainer; incomingBtleMsg on the thread delivering notifications.
class VexloPrivateTrainer : public ANTPlusTrainer, public IBTLEProfile, public IVexloTrainer {
public:
    static constexpr int kManufacturer = 67;

    /// `device` is not owned and outlives the profile.
    explicit VexloPrivateTrainer(ANTDevice* device);

    void incomingAntMsg(const ANTMsg& msg) override;
    /// The maker (67) until a manufacturer page or value names another; the base's FE-C id is
    /// the one this profile keeps.
    [[nodiscard]] int manufacturer() const override { return m_manufacturerId; }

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
    [[nodiscard]] bool canBtleControlConfig(CommsConfigType /*config*/) const override { return true; }
    void setUserConfig(UserConfig* config) override;
    void incomingBtleMsg(const BTLEMsg& msg) override;

    void sendVexloCommand(VexloCommand command) override;
    void setMaxPowerConfig(float power, int divisions) override;

    void setTargetPower(float watts);
    void setBasicResistance(float percent);
    void setWindResistance(float coefficient, float windSpeed, float drafting);
    void setTrackResistance(float slope, float rolling);

    [[nodiscard]] int modelNumber() const { return m_modelNumber; }

protected:
    /// The maker's write of `bytes` to its command characteristic.
    [[nodiscard]] BTLEMsg createBtleMsg(const std::uint8_t* bytes, int length) const;
    /// ANT first (when the device has ANT), then Bluetooth LE (when it has Bluetooth LE).
    void dualSend(ANTMsg& page);
    void dualSend(const std::optional<ANTMsg>& page);

private:
    void deliver(ANTMsg& page) override { dualSend(page); }
    /// A control page: page, the secret byte, then `tail` (bytes 2-7); nothing without the byte.
    [[nodiscard]] std::optional<ANTMsg> controlPage(int page, std::array<int, 6> tail, int mode) const;
    void manufacturerPage(const ANTMsg& msg);

    int m_modelNumber = 0;
};

} // namespace VXCommDeviceFramework
