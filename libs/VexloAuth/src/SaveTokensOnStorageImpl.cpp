#include "VexloAuth/SaveTokensOnStorage.h"
#include "VexloKeychain/KeychainController.h"

namespace VexloAuth {

void SaveTokensOnStorageImpl::saveTokens(const VexloApiUser::LoginDataDTO& loginData)
{
    m_storage->saveAccessToken(loginData.accessToken);
    m_storage->saveRefreshToken(loginData.refreshToken);
}

void SaveTokensOnStorageImpl::savePassword(const std::string& username, const std::string& password)
{
    m_storage->saveOnKeychain(username, password);
}

} // namespace VexloAuth
