#pragma once

#include <memory>
#include <optional>

#include "VexloKeychain/AccessControl.h"
#include "VexloKeychain/QueryBuilder.h"
#include "VexloKeychain/SecureManagerType.h"
#include "VexloKeychain/SecureStore.h"
#include "VexloKeychain/VexloKeychainExport.h"

namespace VexloKeychain {

class KeychainStorage;

/// The keychain's entry point: one per process, made at start-up and shared by every keychain
/// user. Owns the store; turns texts into bytes and back; encrypted items use the key of
/// `SecureEnclaveHelper`.
/// Thread contract: any thread; nothing here waits on the Secret Service (see `KeychainStorage`);
/// `getPassword` and `existPassword` call back on the main queue.
class VEXLOKEYCHAIN_EXPORT SecureManager final : public SecureManagerType {
public:
    /// Over the Secret Service when the session offers one, else over memory for this run.
    SecureManager(std::optional<AccessControl> accessControl, std::shared_ptr<const QueryBuilder> secureStoreQueryable);
    /// Over the given storage (tests, or a program that chose its own).
    SecureManager(std::optional<AccessControl> accessControl, std::shared_ptr<const QueryBuilder> secureStoreQueryable,
                  std::shared_ptr<KeychainStorage> storage);
    /// Waits for the writes asked for so far: work queued on the keychain's writer may still use
    /// this manager.
    ~SecureManager() override;
    SecureManager(const SecureManager&) = delete;
    SecureManager& operator=(const SecureManager&) = delete;

    bool isAvailable() const override;
    std::expected<std::optional<Bytes>, SecureManagerError> encrypt(std::string_view text) override;
    std::expected<std::optional<std::string>, SecureManagerError> decryptedData(const Bytes& cipherTextData) override;
    /// A text is always UTF-8 here, so it is always saved.
    std::expected<void, SecureStoreError> savePassword(std::string_view password, std::string_view account,
                                                       std::string_view server) override;
    void
    getPassword(std::string account, std::string server,
                std::function<void(std::optional<std::string>, std::optional<SecureStoreError>)> completition) override;
    void existPassword(std::string account, std::string server, std::function<void(bool)> completition) override;
    std::expected<void, SecureStoreError> removePassword(std::string_view account, std::string_view server) override;
    std::expected<void, SecureManagerError> encryptAndSaveItem(std::string_view text,
                                                               const std::optional<std::string>& label,
                                                               std::string_view tag, std::string_view service) override;
    std::expected<std::string, SecureManagerError> recoverAndDecryptItem(const std::optional<std::string>& label,
                                                                         std::string_view tag,
                                                                         std::string_view service) override;
    std::expected<void, SecureStoreError> saveValue(const Bytes& value, const std::optional<std::string>& label,
                                                    std::string_view tag, std::string_view service) override;
    /// The text's UTF-8 bytes.
    std::expected<void, SecureStoreError> saveValue(std::string_view text, const std::optional<std::string>& label,
                                                    std::string_view tag, std::string_view service);
    std::expected<std::optional<Bytes>, SecureStoreError>
    getValue(const std::optional<std::string>& label, std::string_view tag, std::string_view service) override;
    bool existValue(const std::optional<std::string>& label, std::string_view tag, std::string_view service) override;
    std::expected<void, SecureStoreError> removeValue(const std::optional<std::string>& label, std::string_view tag,
                                                      std::string_view service) override;
    /// The password, each pair in order, then the private key.
    std::expected<void, SecureManagerError> removeAllValues(std::string_view userAccount, std::string_view server,
                                                            const std::vector<TagService>& tagServices) override;

    const std::optional<AccessControl>& accessControl() const { return m_accessControl; }
    SecureStore& store() { return m_store; }
    /// The notice the rider gets once when secrets cannot outlive the run (no Secret Service).
    std::optional<std::string> takeVolatileStorageNotice();

private:
    std::optional<AccessControl> m_accessControl;
    SecureStore m_store;
};

} // namespace VexloKeychain
