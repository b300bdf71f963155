#pragma once

#include "profiles/VexloPrivateTrainer.h"

namespace VXCommDeviceFramework {

/// The maker's Corsa trainer (ANT device type 0x28, ANT only): speed, cadence and power in pages
/// of its own, and simulation parameters in its own short command pages (slope, wind speed,
/// rolling resistance, drafting, total weight) that carry the maker's 3-byte guard. Target
/// power, resistance, the wind coefficient and the user configuration go through the maker's
/// private profile. Without the guard setting the simulation pages are reported unavailable.
/// Thread contract: as VexloPrivateTrainer.
class VexloCorsaTrainer final : public VexloPrivateTrainer {
public:
    static constexpr int kPeriod = 8100;

    /// `device` is not owned and outlives the profile.
    explicit VexloCorsaTrainer(ANTDevice* device) : VexloPrivateTrainer(device) {}

    void incomingAntMsg(const ANTMsg& msg) override;
    [[nodiscard]] int period() const override { return kPeriod; }
    [[nodiscard]] int manufacturer() const override { return kManufacturer; }

    void setRollingCoefficent(UserConfig* config) override;
    void setSlope(UserConfig* config) override;
    void setWindSpeed(UserConfig* config) override;
    void setDraftingFactor(UserConfig* config) override;
    void setUserWeight(UserConfig* config) override;
    void setBikeWeigth(UserConfig* config) override;
    void incomingBtleMsg(const BTLEMsg& /*msg*/) override {}

private:
    void sendCommand(int type, int value);
};

} // namespace VXCommDeviceFramework
