#pragma once

#include <cstddef>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "Foundation/Uuid.h"
#include "VexloKeychain/SecureStoreError.h"
#include "VexloKeychain/VexloKeychainExport.h"

namespace VexloKeychain {

class SecureManager;

/// What the sign-in flows keep in the keychain: the rider's password for the identity server
/// (keychain server name), and the access and refresh tokens. Tokens an earlier installation
/// left in the legacy token suite (a settings file named after the keychain server) are moved
/// into the keychain and deleted from the file when first read; nothing is written there.
///
/// A write or a removal returns once the Secret Service has done it; a refused one is logged at
/// error level and returned, and the keychain then holds what it held before. Controllers are
/// cheap: make one when needed; two over one manager see the same items.
/// Thread contract: any thread; writes and removals wait for the Secret Service (see
/// `KeychainStorage`), so the UI thread uses `saveTokens` and `removeInBackground`;
/// `getPassword` calls back on the main queue.
class VEXLOKEYCHAIN_EXPORT KeychainController {
public:
    /// `secureManager` must outlive the controller. The legacy suite is looked for in
    /// `legacySuiteFolder` (the settings folder by default).
    KeychainController(SecureManager& secureManager, std::string keychainServer,
                       std::optional<std::filesystem::path> legacySuiteFolder = std::nullopt);
    ~KeychainController();
    KeychainController(const KeychainController&) = default;
    KeychainController& operator=(const KeychainController&) = delete;

    /// (password, none); (none, none) when no password is saved for the e-mail.
    void getPassword(std::string email,
                     std::function<void(std::optional<std::string>, std::optional<SecureStoreError>)> completition);
    std::expected<void, SecureStoreError> saveOnKeychain(std::string_view email, std::string_view password);
    /// Both tokens, the password of `userAccount` and the encryption key; the first refusal ends
    /// it (what comes after it stays) and is returned.
    std::expected<void, SecureStoreError> removeAllValues(std::string_view userAccount);
    /// Both tokens, here and in the legacy suite; the first refusal is returned.
    std::expected<void, SecureStoreError> removeCredentialsOnKeychain();
    /// `removeAllValues(*userAccount)`, or `removeCredentialsOnKeychain()` without an account, on
    /// the keychain's writer after every write asked for so far, without waiting; `removed` is
    /// called there with the outcome. For the UI thread.
    void removeInBackground(std::optional<std::string> userAccount,
                            std::function<void(std::expected<void, SecureStoreError>)> removed);
    std::expected<void, SecureStoreError> saveAccessToken(std::string_view accessToken);
    std::optional<std::string> getAccesstoken();
    std::expected<void, SecureStoreError> saveRefreshToken(std::string_view refreshToken);
    std::optional<std::string> getRefreshToken();
    /// Saves both tokens without waiting for the keychain: on its writer, after every write asked
    /// for so far, so a later save wins. The refresh token is written first, each token in place
    /// of the one it replaces: a refused write keeps the token it had, and the keychain never
    /// holds a pair that cannot renew the session (at worst the new refresh token with the old
    /// access token). `saved` is called there once both are stored, or with the first refusal.
    /// For the UI thread, where a write's D-Bus round trip must not wait; the manager finishes
    /// this before it goes.
    void saveTokens(std::string accessToken, std::string refreshToken,
                    std::function<void(std::expected<void, SecureStoreError>)> saved);

    /// Asks the rider to confirm presence when the machine can; here it never can, so it does
    /// nothing.
    static void ask();

    const Foundation::Uuid& id() const { return m_id; }
    const std::string& keychainServer() const { return m_keychainServer; }
    SecureManager& secureManager() const { return *m_secureManager; }

    friend bool operator==(const KeychainController& a, const KeychainController& b) { return a.m_id == b.m_id; }

private:
    std::expected<void, SecureStoreError> saveToken(std::string_view key, std::string_view token);
    std::expected<void, SecureStoreError> replaceToken(std::string_view key, std::string_view token);
    /// Logs a refused write; else the legacy suite forgets the key.
    std::expected<void, SecureStoreError> tokenSaved(std::string_view key, std::expected<void, SecureStoreError> saved);
    std::optional<std::string> readToken(std::string_view key);
    void removeFromLegacySuite(std::string_view key);

    Foundation::Uuid m_id;
    SecureManager* m_secureManager;
    std::string m_keychainServer;
    std::optional<std::filesystem::path> m_legacySuiteFolder;
};

} // namespace VexloKeychain

template <>
struct VEXLOKEYCHAIN_EXPORT std::hash<VexloKeychain::KeychainController> {
    std::size_t operator()(const VexloKeychain::KeychainController& controller) const noexcept
    {
        return std::hash<Foundation::Uuid>{}(controller.id());
    }
};
