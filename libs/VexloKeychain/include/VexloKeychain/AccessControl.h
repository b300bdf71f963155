#pragma once

#include <cstdint>

#include "VexloKeychain/VexloKeychainExport.h"

namespace VexloKeychain {

/// When a protected item may be read, and what using it asks of the rider.
/// Thread contract: a value type; any thread.
struct VEXLOKEYCHAIN_EXPORT AccessControl {
    enum class Accessibility { afterFirstUnlock };
    /// Flag bits, as the item's creator sets them.
    static constexpr std::uint32_t userPresence = 1u << 0;
    static constexpr std::uint32_t biometryCurrentSet = 1u << 3;
    static constexpr std::uint32_t privateKeyUsage = 1u << 30;

    Accessibility accessibility = Accessibility::afterFirstUnlock;
    std::uint32_t flags = 0;

    friend bool operator==(const AccessControl&, const AccessControl&) = default;
};

} // namespace VexloKeychain
