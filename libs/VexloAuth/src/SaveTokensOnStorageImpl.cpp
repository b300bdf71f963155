/*
 * Passes the tokens and password of a sign-in to the keychain storage and returns its errors,
 * except in removeTokens.
 */
#include "VexloAuth/SaveTokensOnStorage.h"
#include "VexloKeychain/KeychainController.h"

namespace VexloAuth {

std::expected<void, VexloKeychain::SecureStoreError>
SaveTokensOnStorageImpl::saveTokens(const VexloApiUser::LoginDataDTO& loginData)
{
    // If this write fails, the refresh token is not attempted. If the second one fails, the access
    // token stays stored until removeTokens is called.
    if (auto saved = m_storage->saveAccessToken(loginData.accessToken); !saved) {
        return saved;
    }
    return m_storage->saveRefreshToken(loginData.refreshToken);
}

std::expected<void, VexloKeychain::SecureStoreError> SaveTokensOnStorageImpl::savePassword(const std::string& username,
                                                                                           const std::string& password)
{
    return m_storage->saveOnKeychain(username, password);
}

void SaveTokensOnStorageImpl::removeTokens()
{
    // A refusal is logged by the controller; the sign-in fails either way.
    (void)m_storage->removeCredentialsOnKeychain();
}

} // namespace VexloAuth
