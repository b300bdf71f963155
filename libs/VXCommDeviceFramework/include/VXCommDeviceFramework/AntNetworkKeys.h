#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "VXCommDeviceFramework/VXCommDeviceFrameworkExport.h"

namespace VXCommDeviceFramework {

/// ANT network keys (deployment settings). None is built into the library: a network whose key is
/// absent is never searched and its devices are not opened; without the ANT+ key the ANT stack
/// reports itself unavailable and the rest of the library works on. The public network's key is
/// the all-zero key and needs no setting. A value type, copied into the facade at construction.
struct VXCOMMDEVICEFRAMEWORK_EXPORT AntNetworkKeys {
    using Key = std::array<std::uint8_t, 8>;
    using LongKey = std::array<std::uint8_t, 16>;

    std::optional<Key> antPlus;
    /// The maker's private network, with its 16-byte form.
    std::optional<Key> vexloPrivate;
    std::optional<LongKey> vexloPrivateLong;
    std::optional<Key> saris;
    std::optional<LongKey> sarisLong;
    /// Used by firmware updates.
    std::optional<Key> antFs;

    [[nodiscard]] bool empty() const { return !antPlus && !vexloPrivate && !saris && !antFs; }
};

} // namespace VXCommDeviceFramework
