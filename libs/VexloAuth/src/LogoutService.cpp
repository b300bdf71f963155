#include "VexloAuth/LogoutService.h"

#include <expected>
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

void LogoutService::resetLocalSession(std::function<void(std::optional<VexloKeychain::SecureStoreError>)> removed)
{
    m_userId.set(std::nullopt);
    // The tokens, the rider's password and the encryption key; the D-Bus round trips stay off
    // the UI thread.
    m_keychainController->removeInBackground(
        m_username.get(), [removed = std::move(removed)](std::expected<void, VexloKeychain::SecureStoreError> outcome) {
            std::optional<VexloKeychain::SecureStoreError> refusal;
            if (!outcome) {
                refusal = std::move(outcome.error());
            }
            Dispatch::DispatchQueue::main().async([removed, refusal = std::move(refusal)] {
                if (removed) {
                    removed(refusal);
                }
            });
        });
}

void LogoutService::announce()
{
    Foundation::NotificationCenter::defaultCenter().post(std::string(notificationLogoutSuccess));
}

} // namespace VexloAuth
