#pragma once

#include <expected>
#include <string>
#include <vector>

#include "VexloKeychain/KeychainItem.h"
#include "VexloKeychain/KeychainStatus.h"
#include "VexloKeychain/VexloKeychainExport.h"

namespace VexloKeychain {

/// Why a backend call failed: a status and, when the backend gave one, its own words.
struct VEXLOKEYCHAIN_EXPORT BackendError {
    KeychainStatus status = KeychainStatus::notAvailable;
    std::string detail;
};

/// Where secrets persist between runs. Calls may block (a D-Bus round trip, the Secret
/// Service's unlock prompt): the keychain calls a backend only from its own worker thread.
/// Thread contract: one thread at a time.
class VEXLOKEYCHAIN_EXPORT KeychainBackend {
public:
    virtual ~KeychainBackend() = default;

    /// Every item this program stored, secrets included; unlocks (through the service's own
    /// prompt) what is locked.
    virtual std::expected<std::vector<KeychainItem>, BackendError> loadAll() = 0;
    /// Stores the item, replacing one with exactly the same class and attributes.
    virtual std::expected<void, BackendError> store(const KeychainItem& item) = 0;
    /// Removes every item of the class whose attributes include all of `query`'s.
    virtual std::expected<void, BackendError> remove(ItemClass itemClass, const Attributes& query) = 0;
};

} // namespace VexloKeychain
