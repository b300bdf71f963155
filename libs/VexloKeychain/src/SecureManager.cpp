/*
 * Joins password and value storage with encryption behind one object. Storage requests go to the
 * SecureStore member and encryption to SecureEnclaveHelper, and both work on the KeychainStorage
 * that the store holds. encryptAndSaveItem and recoverAndDecryptItem chain the two: the first
 * encrypts and then saves, the second loads and then decrypts. Methods that can fail in either
 * half report a SecureManagerError, into which store errors are wrapped.
 */
#include "VexloKeychain/SecureManager.h"

#include <utility>

#include "Utf8Text.h"
#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/SecureEnclaveHelper.h"

namespace VexloKeychain {

namespace {

// Turns a store result into a manager result with the same value type. The void case needs its own
// branch because there is no value to move out.
template <class T>
std::expected<T, SecureManagerError> widen(std::expected<T, SecureStoreError> result)
{
    if (!result) {
        return std::unexpected(SecureManagerError(std::move(result.error())));
    }
    if constexpr (std::is_void_v<T>) {
        return {};
    } else {
        return std::move(*result);
    }
}

} // namespace

// Differs from the constructor below only in using the default storage.
SecureManager::SecureManager(std::optional<AccessControl> accessControl,
                             std::shared_ptr<const QueryBuilder> secureStoreQueryable)
    : SecureManager(accessControl, std::move(secureStoreQueryable), KeychainStorage::makeDefault())
{}

SecureManager::SecureManager(std::optional<AccessControl> accessControl,
                             std::shared_ptr<const QueryBuilder> secureStoreQueryable,
                             std::shared_ptr<KeychainStorage> storage)
    : m_accessControl(accessControl), m_store(std::move(secureStoreQueryable), std::move(storage))
{}

SecureManager::~SecureManager()
{
    // The storage is shared and may outlive this object, so the flush is requested explicitly when
    // the manager ends; with no storage the step is skipped.
    if (const auto& storage = m_store.storage()) {
        storage->flush();
    }
}

bool SecureManager::isAvailable() const
{
    return SecureEnclaveHelper::isAvailable();
}

std::expected<std::optional<Bytes>, SecureManagerError> SecureManager::encrypt(std::string_view text)
{
    return SecureEnclaveHelper::encrypt(*m_store.storage(), text, m_accessControl);
}

std::expected<std::optional<std::string>, SecureManagerError> SecureManager::decryptedData(const Bytes& cipherTextData)
{
    return SecureEnclaveHelper::decryptedData(*m_store.storage(), cipherTextData);
}

std::expected<void, SecureStoreError> SecureManager::savePassword(std::string_view password, std::string_view account,
                                                                  std::string_view server)
{
    return m_store.setPassword(detail::utf8Bytes(password), account, server);
}

// The answer arrives later on the main queue, as SecureStore delivers it. A password that was not
// found comes as two empty optionals, because the store passes no error in that case.
void SecureManager::getPassword(
    std::string account, std::string server,
    std::function<void(std::optional<std::string>, std::optional<SecureStoreError>)> completition)
{
    m_store.getPassword(
        std::move(account), std::move(server),
        [completition = std::move(completition)](std::optional<Bytes> bytes, std::optional<SecureStoreError> error) {
            // The store tests its callback for emptiness, but what it receives is this lambda,
            // which is not empty. The caller's own callback therefore has to be tested here.
            if (!completition) {
                return;
            }
            if (bytes) {
                completition(detail::utf8Text(*bytes), std::nullopt);
            } else {
                completition(std::nullopt, std::move(error));
            }
        });
}

// The result comes through the callback on the main queue, not before this method returns.
void SecureManager::existPassword(std::string account, std::string server, std::function<void(bool)> completition)
{
    m_store.existPassword(std::move(account), std::move(server), std::move(completition));
}

std::expected<void, SecureStoreError> SecureManager::removePassword(std::string_view account, std::string_view server)
{
    return m_store.removePassword(account, server);
}

// The value is encrypted before it reaches the store, so a failed encryption leaves an item
// already saved under this label, tag and service untouched.
std::expected<void, SecureManagerError> SecureManager::encryptAndSaveItem(std::string_view text,
                                                                          const std::optional<std::string>& label,
                                                                          std::string_view tag,
                                                                          std::string_view service)
{
    auto cipherText = SecureEnclaveHelper::encrypt(*m_store.storage(), text, SecureEnclaveHelper::accessControl());
    if (!cipherText) {
        return std::unexpected(cipherText.error());
    }
    // The outer result reports failure; the inner optional can be empty even on success, and must
    // be tested before it is dereferenced twice below.
    if (!*cipherText) {
        return std::unexpected(SecureManagerError(SecureStoreError::data2StringConversionError()));
    }
    return widen(m_store.saveValue(**cipherText, label, tag, service));
}

// Reverses encryptAndSaveItem and needs the same label, tag and service, as well as the private
// key that was stored when the item was encrypted.
std::expected<std::string, SecureManagerError>
SecureManager::recoverAndDecryptItem(const std::optional<std::string>& label, std::string_view tag,
                                     std::string_view service)
{
    auto bytes = m_store.getValue(label, tag, service);
    if (!bytes) {
        return std::unexpected(SecureManagerError(bytes.error()));
    }
    // The store reports a missing item as success with an empty optional; here it becomes an
    // error, since this method's result has no way to say "none".
    if (!*bytes) {
        return std::unexpected(SecureManagerError(SecureStoreError::data2StringConversionError()));
    }
    auto text = SecureEnclaveHelper::decryptedData(*m_store.storage(), **bytes);
    if (!text) {
        return std::unexpected(text.error());
    }
    // Empty when no private key is stored. The caller sees the same error as for a missing item,
    // so the two cases cannot be told apart by the error kind.
    if (!*text) {
        return std::unexpected(SecureManagerError(SecureStoreError::data2StringConversionError()));
    }
    return std::move(**text);
}

std::expected<void, SecureStoreError> SecureManager::saveValue(const Bytes& value,
                                                               const std::optional<std::string>& label,
                                                               std::string_view tag, std::string_view service)
{
    return m_store.saveValue(value, label, tag, service);
}

// Saves the text's UTF-8 bytes; from there it is the same path as the overload for Bytes.
std::expected<void, SecureStoreError> SecureManager::saveValue(std::string_view text,
                                                               const std::optional<std::string>& label,
                                                               std::string_view tag, std::string_view service)
{
    return m_store.saveValue(detail::utf8Bytes(text), label, tag, service);
}

std::expected<std::optional<Bytes>, SecureStoreError>
SecureManager::getValue(const std::optional<std::string>& label, std::string_view tag, std::string_view service)
{
    return m_store.getValue(label, tag, service);
}

bool SecureManager::existValue(const std::optional<std::string>& label, std::string_view tag, std::string_view service)
{
    return m_store.existValue(label, tag, service);
}

std::expected<void, SecureStoreError> SecureManager::removeValue(const std::optional<std::string>& label,
                                                                 std::string_view tag, std::string_view service)
{
    return m_store.removeValue(label, tag, service);
}

// Stops at the first refusal and does not restore what was already removed. The private key goes
// last, so after an early stop the encrypted values that remain can still be decrypted.
std::expected<void, SecureManagerError> SecureManager::removeAllValues(std::string_view userAccount,
                                                                       std::string_view server,
                                                                       const std::vector<TagService>& tagServices)
{
    if (auto removed = m_store.removePassword(userAccount, server); !removed) {
        return std::unexpected(SecureManagerError(removed.error()));
    }
    for (const auto& [tag, service] : tagServices) {
        // No label is given, so the query carries only tag and service, plus the access group if
        // the builder sets one.
        if (auto removed = m_store.removeValue(std::nullopt, tag, service); !removed) {
            return std::unexpected(SecureManagerError(removed.error()));
        }
    }
    return SecureEnclaveHelper::deletePrivateKey(*m_store.storage());
}

std::optional<std::string> SecureManager::takeVolatileStorageNotice()
{
    return m_store.storage()->takeVolatileStorageNotice();
}

} // namespace VexloKeychain
