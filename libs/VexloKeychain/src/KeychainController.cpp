/*
 * Keeps a user's password and the access and refresh tokens in the keychain, and moves tokens over
 * from an older JSON settings suite. Reads try the keychain first and then the suite; a token that
 * is stored successfully is deleted from the suite, so that no stale copy can come back.
 * `m_keychainServer` is both the password's server and the suite's name. The background operations
 * run on the storage's writer with a copy of the controller, so the original may be gone by then.
 */
#include "VexloKeychain/KeychainController.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <variant>

#include "Foundation/UserDefaults.h"
#include "LogCentral/Logger.h"
#include "Utf8Text.h"
#include "VexloKeychain/BioMetricIDAuth.h"
#include "VexloKeychain/KeychainConstants.h"
#include "VexloKeychain/KeychainStorage.h"
#include "VexloKeychain/SecureEnclaveHelper.h"
#include "VexloKeychain/SecureManager.h"

namespace VexloKeychain {

namespace {

constexpr std::string_view bundleIdentifier = "VexloKeychain";

} // namespace

// Keeps only a pointer to the manager, which must outlive this controller and the copies queued on
// the writer. Without a `legacySuiteFolder` the default settings folder is used.
KeychainController::KeychainController(SecureManager& secureManager, std::string keychainServer,
                                       std::optional<std::filesystem::path> legacySuiteFolder)
    : m_id(Foundation::Uuid::random()), m_secureManager(&secureManager), m_keychainServer(std::move(keychainServer)),
      m_legacySuiteFolder(std::move(legacySuiteFolder))
{}

// Also runs for the copies captured by `removeInBackground` and `saveTokens`, not just for the
// original.
KeychainController::~KeychainController()
{
    detail::debugPrint("Deinit KeychainController");
}

void KeychainController::getPassword(
    std::string email, std::function<void(std::optional<std::string>, std::optional<SecureStoreError>)> completition)
{
    m_secureManager->getPassword(std::move(email), m_keychainServer, std::move(completition));
}

std::expected<void, SecureStoreError> KeychainController::saveOnKeychain(std::string_view email,
                                                                         std::string_view password)
{
    // The order changes here: the manager takes the password before the account, and both are
    // string views.
    auto saved = m_secureManager->savePassword(password, email, m_keychainServer);
    if (!saved) {
        LogCentral::Logger::error("saveOnKeychain(for:password:): " + saved.error().errorDescription(), __FILE__,
                                  __func__, bundleIdentifier);
    }
    return saved;
}

// Removes the tokens, the password and then the private key, each stage only if the earlier ones
// succeeded. If the keyring refuses a token, the password and key stay and that error is returned.
// Calling again after a partial removal works, because a missing item counts as success.
std::expected<void, SecureStoreError> KeychainController::removeAllValues(std::string_view userAccount)
{
    auto removed = removeCredentialsOnKeychain();
    if (removed) {
        removed = m_secureManager->removePassword(userAccount, m_keychainServer);
    }
    for (const auto key : {KeychainConstants::accessTokenKey, KeychainConstants::refreshTokenKey}) {
        if (removed) {
            removed = m_secureManager->removeValue(std::nullopt, key, key);
        }
    }
    if (removed) {
        if (auto key = SecureEnclaveHelper::deletePrivateKey(*m_secureManager->store().storage()); !key) {
            // The return type holds store errors only, so a failure of any other kind is replaced
            // by a fixed text.
            const auto* store = std::get_if<SecureStoreError>(&key.error());
            removed = std::unexpected(store ? *store : SecureStoreError::unhandledError("the key was not removed"));
        }
    }
    if (!removed) {
        LogCentral::Logger::error("removeAllValues(userAccount:): " + removed.error().errorDescription(), __FILE__,
                                  __func__, bundleIdentifier);
    }
    return removed;
}

std::expected<void, SecureStoreError> KeychainController::removeCredentialsOnKeychain()
{
    std::expected<void, SecureStoreError> removed;
    for (const auto key : {KeychainConstants::accessTokenKey, KeychainConstants::refreshTokenKey}) {
        // A refusal does not stop the loop, so the second token is still tried. Only the first
        // failure is logged and returned: if both are refused, the caller gets the access token's
        // error.
        if (auto one = m_secureManager->removeValue(std::nullopt, key, key); !one && removed) {
            LogCentral::Logger::error(std::string(key) + " not removed: " + one.error().errorDescription(), __FILE__,
                                      __func__, bundleIdentifier);
            removed = std::move(one);
        }
        // Done even when the keychain refused; otherwise `readToken` could later bring the token
        // back from the suite.
        removeFromLegacySuite(key);
    }
    return removed;
}

// `removed` is called within the same job, so on the writer and not on the caller's thread.
void KeychainController::removeInBackground(std::optional<std::string> userAccount,
                                            std::function<void(std::expected<void, SecureStoreError>)> removed)
{
    // On the writer its own removals run inline, so this waits for nothing there.
    m_secureManager->store().storage()->perform(
        [controller = *this, userAccount = std::move(userAccount), removed = std::move(removed)]() mutable {
            // With an account everything goes, password and private key included; without one,
            // only the two tokens.
            auto outcome =
                userAccount ? controller.removeAllValues(*userAccount) : controller.removeCredentialsOnKeychain();
            if (removed) {
                removed(std::move(outcome));
            }
        });
}

std::expected<void, SecureStoreError> KeychainController::saveAccessToken(std::string_view accessToken)
{
    return saveToken(KeychainConstants::accessTokenKey, accessToken);
}

std::optional<std::string> KeychainController::getAccesstoken()
{
    return readToken(KeychainConstants::accessTokenKey);
}

std::expected<void, SecureStoreError> KeychainController::saveRefreshToken(std::string_view refreshToken)
{
    return saveToken(KeychainConstants::refreshTokenKey, refreshToken);
}

std::optional<std::string> KeychainController::getRefreshToken()
{
    return readToken(KeychainConstants::refreshTokenKey);
}

void KeychainController::saveTokens(std::string accessToken, std::string refreshToken,
                                    std::function<void(std::expected<void, SecureStoreError>)> saved)
{
    // On the writer its own writes run inline, so this waits for nothing there.
    m_secureManager->store().storage()->perform([controller = *this, access = std::move(accessToken),
                                                 refresh = std::move(refreshToken),
                                                 saved = std::move(saved)]() mutable {
        // The refresh token goes first and each token replaces its item in place: a refused write
        // keeps the token it had, and a stop between the two leaves the new refresh token with
        // the old access token, a pair that still renews the session.
        auto stored = controller.replaceToken(KeychainConstants::refreshTokenKey, refresh);
        // A refused refresh token ends the job here, so both old tokens stay together.
        if (stored) {
            stored = controller.replaceToken(KeychainConstants::accessTokenKey, access);
        }
        std::ranges::fill(access, '\0');
        std::ranges::fill(refresh, '\0');
        if (saved) {
            saved(std::move(stored));
        }
    });
}

// Shows the prompt only where the policy can be evaluated, and drops the outcome: callers learn
// nothing from it.
void KeychainController::ask()
{
    const auto& authenticator = sharedBioMetricIDAuth();
    if (authenticator.canEvaluatePolicy()) {
        authenticator.authenticateUser([](std::optional<std::string>) {});
    }
}

// The key serves as both tag and service, with no label. Reading, replacing and removing must use
// the same triple or they miss the item. `saveValue` deletes the old item before adding the new
// one, unlike `replaceToken`.
std::expected<void, SecureStoreError> KeychainController::saveToken(std::string_view key, std::string_view token)
{
    return tokenSaved(key, m_secureManager->saveValue(token, std::nullopt, key, key));
}

std::expected<void, SecureStoreError> KeychainController::replaceToken(std::string_view key, std::string_view token)
{
    // Goes to the store directly, as the manager offers no in-place replacement.
    return tokenSaved(key, m_secureManager->store().replaceValue(detail::utf8Bytes(token), std::nullopt, key, key));
}

std::expected<void, SecureStoreError> KeychainController::tokenSaved(std::string_view key,
                                                                     std::expected<void, SecureStoreError> saved)
{
    // On failure the suite's copy is left alone, so a token held only there is not lost.
    if (!saved) {
        LogCentral::Logger::error(std::string(key) + " not saved: " + saved.error().errorDescription(), __FILE__,
                                  __func__, bundleIdentifier);
        return saved;
    }
    removeFromLegacySuite(key);
    return saved;
}

// A read can also write: a token found only in the suite is saved to the keychain on the way out.
std::optional<std::string> KeychainController::readToken(std::string_view key)
{
    // An absent item, a store error and bytes that are not UTF-8 all fall through to the suite.
    if (auto stored = m_secureManager->store().getValueText(std::nullopt, key, key); stored && *stored) {
        return std::move(*stored);
    }
    const auto folder = m_legacySuiteFolder.value_or(Foundation::UserDefaults::defaultFolder());
    std::error_code error;
    // For a server "example" this looks for "example.json" in the folder. Passing `error` keeps
    // `exists` from throwing; a failed check counts as no file.
    if (!std::filesystem::exists(folder / (m_keychainServer + ".json"), error)) {
        return std::nullopt;
    }
    auto suite = Foundation::UserDefaults::open(m_keychainServer, folder);
    if (!suite) {
        return std::nullopt;
    }
    auto legacy = (*suite)->string(key);
    if (!legacy) {
        return std::nullopt;
    }
    (void)saveToken(key, *legacy);
    // Returned even if the save was refused. The suite then still has its copy, and the next read
    // tries the move again.
    return std::move(*legacy);
}

void KeychainController::removeFromLegacySuite(std::string_view key)
{
    const auto folder = m_legacySuiteFolder.value_or(Foundation::UserDefaults::defaultFolder());
    std::error_code error;
    if (!std::filesystem::exists(folder / (m_keychainServer + ".json"), error)) {
        return;
    }
    auto suite = Foundation::UserDefaults::open(m_keychainServer, folder);
    // `object` finds an entry of any type, so one that `string` could not read is removed as well.
    if (suite && (*suite)->object(key)) {
        (void)(*suite)->removeObject(key);
    }
}

} // namespace VexloKeychain
