#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "VexloKeychain/VexloKeychainExport.h"

namespace VexloKeychain {

using Bytes = std::vector<std::uint8_t>;

/// The kinds of item the keychain keeps.
enum class ItemClass {
    internetPassword, ///< the rider's password for a server
    genericPassword,  ///< a value addressed by label, tag and service
    key,              ///< a private key addressed by its tag
};

/// Identifying attributes of an item ("label", "account", "server", "service", "tag",
/// "accessGroup"). A query matches every item whose attributes include all of the query's.
using Attributes = std::map<std::string, std::string, std::less<>>;

/// One stored item: its class, the attributes that identify it and its secret value.
/// Thread contract: a value type; any thread.
struct VEXLOKEYCHAIN_EXPORT KeychainItem {
    ItemClass itemClass = ItemClass::genericPassword;
    Attributes attributes;
    Bytes value;
};

/// Text of a class as it is stored in the Secret Service's "class" attribute.
VEXLOKEYCHAIN_EXPORT const char* itemClassName(ItemClass itemClass);

/// Whether `item` has every attribute of `query` with the same value, and the query's class.
VEXLOKEYCHAIN_EXPORT bool matches(const KeychainItem& item, ItemClass itemClass, const Attributes& query);

} // namespace VexloKeychain
