#pragma once

#include "IBTLEProfile.h"
#include "profiles/ANTPlusTrainer.h"

namespace VXCommDeviceFramework {

/// Tacx trainer: the FE-C trainer over ANT, and the same FE-C pages tunnelled through the Tacx
/// vendor service over Bluetooth LE (control pages written to its control point as ANT frames,
/// notified frames unwrapped and handled as ANT pages). Every control page goes out on each
/// protocol the device has. Keeps no state of its own.
/// Thread contract: as ANTPlusTrainer; incomingBtleMsg on the thread delivering notifications.
class TacxTrainer final : public ANTPlusTrainer, public IBTLEProfile {
public:
    static constexpr int kManufacturer = 89;

    /// `device` is not owned and outlives the profile.
    explicit TacxTrainer(ANTDevice* device) : ANTPlusTrainer(device) {}

    void incomingAntMsg(const ANTMsg& msg) override;
    [[nodiscard]] int manufacturer() const override { return kManufacturer; }
    [[nodiscard]] bool canBtleControlConfig(CommsConfigType config) const override;
    void incomingBtleMsg(const BTLEMsg& msg) override;

protected:
    void deliver(ANTMsg& page) override;
};

} // namespace VXCommDeviceFramework
