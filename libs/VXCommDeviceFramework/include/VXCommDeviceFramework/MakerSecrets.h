#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "VXCommDeviceFramework/VXCommDeviceFrameworkExport.h"

namespace VXCommDeviceFramework {

/// Deployment values of the maker's trainer protocol. None is built into the library: a
/// command that needs an absent value reports that it is unavailable and sends nothing.
/// A value type, copied into the facade at construction.
struct VXCOMMDEVICEFRAMEWORK_EXPORT MakerSecrets {
    /// The byte the maker's trainers expect in byte 1 of every control page.
    std::optional<std::uint8_t> secretByte;
    /// The 6-byte guard value that accompanies the maker's command 243.
    std::optional<std::array<std::uint8_t, 6>> commandGuard;
    /// The 3-byte guard value of the maker's maintenance command pages.
    std::optional<std::array<std::uint8_t, 3>> maintenanceGuard;
    /// The Kinetic trainers' byte-substitution table and seed mask, which scramble their vendor
    /// traffic in both directions; without both, a Kinetic trainer is neither read nor steered.
    std::optional<std::array<std::uint8_t, 256>> kineticCipherTable;
    std::optional<std::uint8_t> kineticSeedMask;

    [[nodiscard]] bool empty() const
    {
        return !secretByte && !commandGuard && !maintenanceGuard && !kineticCipherTable && !kineticSeedMask;
    }
};

} // namespace VXCommDeviceFramework
