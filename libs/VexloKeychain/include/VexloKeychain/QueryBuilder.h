#pragma once

#include <optional>
#include <string>

#include "VexloKeychain/KeychainItem.h"
#include "VexloKeychain/VexloKeychainExport.h"

namespace VexloKeychain {

/// The start of every keychain query: an item class and the attributes every item carries.
struct VEXLOKEYCHAIN_EXPORT KeychainQuery {
    ItemClass secClass = ItemClass::genericPassword;
    Attributes attributes;
};

/// Makes base queries for one service and, when given, one access group.
/// Thread contract: immutable after construction; any thread.
class VEXLOKEYCHAIN_EXPORT SecureStoreQueryable {
public:
    virtual ~SecureStoreQueryable() = default;
    virtual KeychainQuery buildQuery(ItemClass secClass) const = 0;
};

/// The program's base-query builder.
/// Thread contract: immutable after construction; any thread.
class VEXLOKEYCHAIN_EXPORT QueryBuilder final : public SecureStoreQueryable {
public:
    QueryBuilder(std::string service, std::optional<std::string> accessGroup);

    /// The class, plus "accessGroup" when an access group is set. The service name is held for
    /// the owner; no query carries it.
    KeychainQuery buildQuery(ItemClass secClass) const override;

    const std::string& service() const { return m_service; }
    const std::optional<std::string>& accessGroup() const { return m_accessGroup; }

private:
    std::string m_service;
    std::optional<std::string> m_accessGroup;
};

} // namespace VexloKeychain
