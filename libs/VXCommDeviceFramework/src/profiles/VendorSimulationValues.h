#pragma once

namespace VXCommDeviceFramework {

class UserConfig;

/// The three values of the simulation-parameters command that the Wahoo and Saris trainers
/// share (opcode 0x43), each clamped to its unsigned 16-bit field.
/// A value type; any thread.
struct VendorSimulationValues {
    int totalMass = 0; ///< rider + bike, 0.01 kg
    int rolling = 0;   ///< rolling-resistance coefficient, 1/10000
    int wind = 0;      ///< wind-resistance coefficient x drafting factor, 1/1000 kg/m

    [[nodiscard]] static VendorSimulationValues from(const UserConfig& config);
};

} // namespace VXCommDeviceFramework
