#pragma once

#include <cstdint>
#include <string>

#include "VexloKeychain/VexloKeychainExport.h"

namespace VexloKeychain {

/// Result codes of keychain operations, with the numbers the sign-in flows print and compare.
enum class KeychainStatus : std::int32_t {
    success = 0,
    unimplemented = -4,
    param = -50,
    allocate = -108,
    notAvailable = -25291,
    authFailed = -25293,
    duplicateItem = -25299,
    itemNotFound = -25300,
    interactionNotAllowed = -25308,
    decode = -26275,
};

/// The human-readable message for a status; empty for codes without one.
VEXLOKEYCHAIN_EXPORT std::string statusMessage(KeychainStatus status);

} // namespace VexloKeychain
