#pragma once

#include <optional>

#include "BTLEMsg.h"

namespace VXCommDeviceFramework {

/// A command of the Technogym bikes, written with response to their simulation characteristic:
/// mode (0 target power, 1 simulation) OR-ed with presence flags, 0x01, a 16-bit value (watts, or
/// grade in 0.1 %, two's complement), then each present field in flag order: total mass (0x08,
/// 16-bit, 0.1 kg), wheel size (0x10, 16-bit, 0.1 inch), rolling resistance (0x20, 8-bit,
/// 0.001), wind coefficient (0x40, 8-bit, 0.01), wind speed (0x80, 8-bit, 0.1 m/s). Little-endian.
/// A value type; any thread.
class BTLEMsgTG : public BTLEMsg {
public:
    enum Mode { kTargetPower = 0, kSimulation = 1 };
    enum Flag { kMass = 0x08, kWheel = 0x10, kRolling = 0x20, kWindCoefficient = 0x40, kWindSpeed = 0x80 };

    /// Fields are written for the flags set in `flags`; the optional values are read only then.
    BTLEMsgTG(Mode mode, int value, int flags, std::optional<int> mass = {}, std::optional<int> wheel = {},
              std::optional<int> rolling = {}, std::optional<int> windCoefficient = {},
              std::optional<int> windSpeed = {});
};

} // namespace VXCommDeviceFramework
