#include "VexloAuth/LogoutService.h"

#include <utility>

#include "Dispatch/DispatchQueue.h"
#include "Foundation/NotificationCenter.h"
#include "VexloApiUser/ClientLoginUserType.h"
#include "VexloAuth/AuthNotifications.h"
#include "VexloKeychain/KeychainController.h"

namespace VexloAuth {

LogoutService::LogoutService(const VexloApiUser::ClientLoginUserType& client,
                             std::shared_ptr<VexloKeychain::KeychainController> keychainController)
    : m_client(&client), m_keychainController(std::move(keychainController))
{}

std::optional<Reactive::AnyPublisher<Reactive::Void, VexloApiUser::Error>> LogoutService::serverLogout()
{
    const auto username = m_username.get();
    const auto accessToken = m_keychainController->getAccesstoken();
    const auto refreshToken = m_keychainController->getRefreshToken();
    if (!username || !accessToken || !refreshToken) {
        return std::nullopt;
    }
    return m_client->logout(*username, *accessToken, *refreshToken).receiveOn(Dispatch::DispatchQueue::main());
}

void LogoutService::resetLocalSession()
{
    m_userId.set(std::nullopt);
    if (const auto username = m_username.get()) {
        // The tokens, the rider's password and the encryption key.
        m_keychainController->removeAllValues(*username);
    } else {
        m_keychainController->removeCredentialsOnKeychain();
    }
    Foundation::NotificationCenter::defaultCenter().post(std::string(notificationLogoutSuccess));
}

} // namespace VexloAuth
