#include "VexloAuth/LoginService.h"

#include <utility>

#include "BundleIdentifier.h"
#include "Dispatch/DispatchQueue.h"
#include "Foundation/NotificationCenter.h"
#include "LogCentral/Logger.h"
#include "VexloApiUser/TokenHelper.h"
#include "VexloAuth/AuthNotifications.h"

namespace VexloAuth {

using VexloApiUser::Error;
using VexloApiUser::LoginDataDTO;

namespace {

// The keychain's refusal, logged in its own words; the caller hears that no token was kept.
Error notKept(const VexloKeychain::SecureStoreError& error)
{
    LogCentral::Logger::error("The session was not kept in the keychain: " + error.errorDescription(), __FILE__,
                              "login(username:password:)", bundleIdentifier);
    return VexloApiUser::ErrorAuth::ErrorAccessTokenNotFound;
}

} // namespace

LoginService::LoginService(std::shared_ptr<UserRemoteApi> userRemoteApi, std::shared_ptr<SaveTokensOnStorage> storage)
    : m_userRemoteApi(std::move(userRemoteApi)), m_storage(std::move(storage))
{}

Reactive::AnyPublisher<LoginDataDTO, Error> LoginService::login(const std::string& username,
                                                                const std::string& password)
{
    return m_userRemoteApi->login(username, password)
        .tryMap([self = shared_from_this(), username,
                 password](const LoginDataDTO& loginData) -> std::expected<LoginDataDTO, Error> {
            if (auto stored = self->storeSession(loginData, username, password); !stored) {
                return std::unexpected(stored.error());
            }
            return loginData;
        })
        .receiveOn(Dispatch::DispatchQueue::main());
}

std::expected<void, Error> LoginService::storeSession(const LoginDataDTO& loginData, const std::string& username,
                                                      const std::string& password)
{
    auto payload = VexloApiUser::TokenHelper::payload(loginData.accessToken);
    if (!payload) {
        return std::unexpected(Error(payload.error()));
    }
    std::optional<Foundation::Uuid> subject;
    if (payload->subject) {
        if (auto parsed = Foundation::Uuid::parse(*payload->subject)) {
            subject = *parsed;
        }
    }
    if (!subject) {
        // A session without the rider's identifier cannot be used: refuse it rather than
        // report a sign-in that stored nothing.
        return std::unexpected(Error(VexloApiUser::TokenError{VexloApiUser::TokenError::Kind::invalidPayload,
                                                              "the token's subject is missing or no UUID"}));
    }
    // A session the keychain refused would be gone at the next start: the sign-in fails instead
    // of reporting it kept. A password refused after the tokens were kept takes them back out.
    if (auto saved = m_storage->saveTokens(loginData); !saved) {
        return std::unexpected(notKept(saved.error()));
    }
    if (auto saved = m_storage->savePassword(username, password); !saved) {
        m_storage->removeTokens();
        return std::unexpected(notKept(saved.error()));
    }
    m_username.set(username);
    m_userId.set(*subject);
    Foundation::NotificationCenter::defaultCenter().post(std::string(notificationLoginSuccess), loginData);
    return {};
}

} // namespace VexloAuth
