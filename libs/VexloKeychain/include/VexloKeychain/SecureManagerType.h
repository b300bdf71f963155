/*
 * Abstract interface through which callers store a password, plain values and encrypted texts
 * without knowing the storage behind it. A password is addressed by account and server, a value or
 * encrypted item by optional label, tag and service. The two password lookups answer through a
 * callback, while the other operations return their result directly. Operations that can also fail
 * on a key or in encryption report the wider `SecureManagerError`.
 */
#pragma once

#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "VexloKeychain/KeychainItem.h"
#include "VexloKeychain/SecureStore.h"
#include "VexloKeychain/SecureStoreError.h"
#include "VexloKeychain/VexloKeychainExport.h"

namespace VexloKeychain {

/// What the sign-in flows need of the keychain.
/// Thread contract: as `SecureManager`.
class VEXLOKEYCHAIN_EXPORT SecureManagerType {
public:
    virtual ~SecureManagerType() = default;

    virtual bool isAvailable() const = 0;
    // Two layers to check: an error means the operation failed, while an empty optional is a
    // success that carries no bytes.
    virtual std::expected<std::optional<Bytes>, SecureManagerError> encrypt(std::string_view text) = 0;
    virtual std::expected<std::optional<std::string>, SecureManagerError>
    decryptedData(const Bytes& cipherTextData) = 0;
    // All three arguments are string views, so swapped ones still compile: the password comes
    // first.
    virtual std::expected<void, SecureStoreError> savePassword(std::string_view password, std::string_view account,
                                                               std::string_view server) = 0;
    /// The completion runs on the main queue: (text, none), or (none, the store's error or none).
    virtual void
    getPassword(std::string account, std::string server,
                std::function<void(std::optional<std::string>, std::optional<SecureStoreError>)> completition) = 0;
    /// The completion runs on the main queue.
    virtual void existPassword(std::string account, std::string server, std::function<void(bool)> completition) = 0;
    virtual std::expected<void, SecureStoreError> removePassword(std::string_view account, std::string_view server) = 0;
    virtual std::expected<void, SecureManagerError> encryptAndSaveItem(std::string_view text,
                                                                       const std::optional<std::string>& label,
                                                                       std::string_view tag,
                                                                       std::string_view service) = 0;
    // Has no empty case, unlike `getValue`: whatever stops a text from coming back must arrive as
    // an error.
    virtual std::expected<std::string, SecureManagerError>
    recoverAndDecryptItem(const std::optional<std::string>& label, std::string_view tag, std::string_view service) = 0;
    virtual std::expected<void, SecureStoreError> saveValue(const Bytes& value, const std::optional<std::string>& label,
                                                            std::string_view tag, std::string_view service) = 0;
    virtual std::expected<std::optional<Bytes>, SecureStoreError>
    getValue(const std::optional<std::string>& label, std::string_view tag, std::string_view service) = 0;
    // A plain bool cannot tell an absent item from a failed lookup; use `getValue` where that
    // matters.
    virtual bool existValue(const std::optional<std::string>& label, std::string_view tag,
                            std::string_view service) = 0;
    virtual std::expected<void, SecureStoreError> removeValue(const std::optional<std::string>& label,
                                                              std::string_view tag, std::string_view service) = 0;
    // Each pair is (tag, service) in that order; both are strings, so a swap compiles.
    virtual std::expected<void, SecureManagerError> removeAllValues(std::string_view userAccount,
                                                                    std::string_view server,
                                                                    const std::vector<TagService>& tagServices) = 0;
};

} // namespace VexloKeychain
