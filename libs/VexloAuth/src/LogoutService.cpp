/*
 * Ends a session in three separate steps: a logout request to the server, removal of the local
 * session, and a notification. No step calls another, so the order is up to the caller.
 * serverLogout has to come before resetLocalSession, because it reads the tokens that the latter
 * removes.
 */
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
                             std::shared_ptr<VexloKeychain::KeychainController> keychainController,
                             std::shared_ptr<const BioMetricIDAuthProtocol> reLogin)
    : m_client(&client), m_keychainController(std::move(keychainController)), m_reLogin(std::move(reLogin))
{}

std::optional<Reactive::AnyPublisher<Reactive::Void, VexloApiUser::Error>> LogoutService::serverLogout()
{
    const auto username = m_username.get();
    const auto accessToken = m_keychainController->getAccesstoken();
    const auto refreshToken = m_keychainController->getRefreshToken();
    // The request needs all three values; with one absent nothing is sent and the caller gets no
    // publisher.
    if (!username || !accessToken || !refreshToken) {
        return std::nullopt;
    }
    return m_client->logout(*username, *accessToken, *refreshToken).receiveOn(Dispatch::DispatchQueue::main());
}

void LogoutService::resetLocalSession(Removed removed)
{
    m_userId.set(std::nullopt);
    // The name is only read: unlike m_userId, m_username keeps its value here.
    auto username = m_username.get();
    // The re-login needs the password, and the user name to offer it for. Unknown is no reader.
    const bool kept = username && m_reLogin && m_reLogin->biometricType() != VexloKeychain::BiometricType::none;
    // The tokens, and the rider's password and the encryption key unless they stay; the D-Bus
    // round trips stay off the UI thread.
    m_keychainController->removeInBackground(
        kept ? std::nullopt : std::move(username),
        [removed = std::move(removed), kept](std::expected<void, VexloKeychain::SecureStoreError> outcome) {
            // Empty means the removal succeeded; otherwise it carries the storage error.
            std::optional<VexloKeychain::SecureStoreError> refusal;
            if (!outcome) {
                refusal = std::move(outcome.error());
            }
            // The removal reports off the main queue, so the callback is moved there for callers
            // that touch the UI.
            Dispatch::DispatchQueue::main().async([removed, refusal = std::move(refusal), kept] {
                // The callback may be empty; the removal runs all the same.
                if (removed) {
                    removed(refusal, kept);
                }
            });
        });
}

void LogoutService::announce()
{
    // LoginViewModel listens for this name and sets signedIn to false.
    Foundation::NotificationCenter::defaultCenter().post(std::string(notificationLogoutSuccess));
}

} // namespace VexloAuth
