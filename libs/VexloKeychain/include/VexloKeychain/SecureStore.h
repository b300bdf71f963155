#pragma once

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "VexloKeychain/KeychainItem.h"
#include "VexloKeychain/QueryBuilder.h"
#include "VexloKeychain/SecureStoreError.h"
#include "VexloKeychain/VexloKeychainExport.h"

namespace VexloKeychain {

class KeychainStorage;

/// (tag, service) of a stored value.
using TagService = std::pair<std::string, std::string>;

/// The keychain layer: the rider's password as one internet-password item per account and
/// server, and values (bytes or text) as generic-password items addressed by an optional label,
/// a tag and a service, all from one base query.
///
/// Thread contract: any thread. Reads return at once (they work on the storage's in-memory copy;
/// the Secret Service is written by its worker); writes and removals return once the Secret
/// Service has done them, or with its refusal. `getPassword` and `existPassword` run on that
/// worker and call back on the main queue.
class VEXLOKEYCHAIN_EXPORT SecureStore {
public:
    /// The label of the password item.
    static constexpr std::string_view passwordKey = "password";

    SecureStore(std::shared_ptr<const QueryBuilder> secureStoreQueryable, std::shared_ptr<KeychainStorage> storage);

    /// Adds the password item, or updates the one that exists.
    std::expected<void, SecureStoreError> setPassword(const Bytes& value, std::string_view account,
                                                      std::string_view server);
    /// (bytes, none); (none, none) when there is no such item; (none, error) on failure.
    void getPassword(std::string account, std::string server,
                     std::function<void(std::optional<Bytes>, std::optional<SecureStoreError>)> completition);
    void existPassword(std::string account, std::string server, std::function<void(bool)> completition);
    /// A missing item is no failure; a refused removal (a locked keyring) is, and keeps the item.
    std::expected<void, SecureStoreError> removePassword(std::string_view account, std::string_view server);

    /// Deletes the item with the same label, tag and service (printing "Removed" or the delete's
    /// status number), then adds the new one.
    std::expected<void, SecureStoreError> saveValue(const Bytes& value, const std::optional<std::string>& label,
                                                    std::string_view tag, std::string_view service);
    std::expected<void, SecureStoreError> setValue(std::string_view value, const std::optional<std::string>& label,
                                                   std::string_view tag, std::string_view service);
    /// Stores the value in place of the item with exactly this label, tag and service (adding it
    /// when there is none), without deleting first: a refused write leaves that item as it was.
    std::expected<void, SecureStoreError> replaceValue(const Bytes& value, const std::optional<std::string>& label,
                                                       std::string_view tag, std::string_view service);
    /// None when there is no such item.
    std::expected<std::optional<Bytes>, SecureStoreError>
    getValue(const std::optional<std::string>& label, std::string_view tag, std::string_view service) const;
    /// The value as UTF-8 text; none when absent or not valid UTF-8.
    std::expected<std::optional<std::string>, SecureStoreError>
    getValueText(const std::optional<std::string>& label, std::string_view tag, std::string_view service) const;
    bool existValue(const std::optional<std::string>& label, std::string_view tag, std::string_view service) const;
    /// A missing item is no failure; a refused removal (a locked keyring) is, and keeps the item.
    std::expected<void, SecureStoreError> removeValue(const std::optional<std::string>& label, std::string_view tag,
                                                      std::string_view service);
    /// The password, then each pair in order; the first failure ends it.
    std::expected<void, SecureStoreError> removeAllValues(std::string_view userAccount, std::string_view server,
                                                          const std::vector<TagService>& tagServices);

    const std::shared_ptr<const QueryBuilder>& secureStoreQueryable() const { return m_secureStoreQueryable; }
    const std::shared_ptr<KeychainStorage>& storage() const { return m_storage; }

private:
    KeychainQuery valueQuery(const std::optional<std::string>& label, std::string_view tag,
                             std::string_view service) const;

    std::shared_ptr<const QueryBuilder> m_secureStoreQueryable;
    std::shared_ptr<KeychainStorage> m_storage;
};

} // namespace VexloKeychain
