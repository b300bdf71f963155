#pragma once

#include <expected>
#include <optional>
#include <string>
#include <string_view>

#include "VexloKeychain/AccessControl.h"
#include "VexloKeychain/KeychainItem.h"
#include "VexloKeychain/SecureStoreError.h"
#include "VexloKeychain/VexloKeychainExport.h"

namespace VexloKeychain {

class KeychainStorage;

/// The encryption key of the keychain: an elliptic-curve P-256 private key kept in the keychain
/// (this platform has no secure enclave, so `isAvailable` is false and the key is an ordinary
/// secret item), and ECIES encryption with it: cofactor ECDH, X9.63 KDF with SHA-256 giving an
/// AES-128-GCM key and a 16-byte IV; output = ephemeral public key (65 bytes, uncompressed) ||
/// cipher text || 16-byte tag. The key is made by the first encryption.
/// Thread contract: any thread; calls on one storage are ordered by its lock.
class VEXLOKEYCHAIN_EXPORT SecureEnclaveHelper {
public:
    SecureEnclaveHelper() = delete;

    /// The fixed tag of the private key.
    static constexpr std::string_view keyTag = "com.vexlo.keychain.enclavekey";

    static bool isAvailable() { return false; }
    /// Readable after first unlock; private-key usage, current biometry set, user presence.
    static std::optional<AccessControl> accessControl();

    /// Encrypts the text's UTF-8 bytes with the public key, making the key when there is none.
    static std::expected<std::optional<Bytes>, SecureManagerError>
    encrypt(KeychainStorage& storage, std::string_view text, const std::optional<AccessControl>& accessControl);
    /// Decrypts with the private key; none without a key. Invalid UTF-8 becomes U+FFFD.
    static std::expected<std::optional<std::string>, SecureManagerError> decryptedData(KeychainStorage& storage,
                                                                                       const Bytes& cipherTextData);
    /// Removes the private key; a missing key is no failure.
    static std::expected<void, SecureManagerError> deletePrivateKey(KeychainStorage& storage);
};

} // namespace VexloKeychain
