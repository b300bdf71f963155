#include "VexloAuth/LoginService.h"

#include <utility>

#include "Dispatch/DispatchQueue.h"
#include "Foundation/NotificationCenter.h"
#include "VexloApiUser/TokenHelper.h"
#include "VexloAuth/AuthNotifications.h"

namespace VexloAuth {

using VexloApiUser::Error;
using VexloApiUser::LoginDataDTO;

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
    m_storage->saveTokens(loginData);
    m_storage->savePassword(username, password);
    m_username.set(username);
    m_userId.set(*subject);
    Foundation::NotificationCenter::defaultCenter().post(std::string(notificationLoginSuccess), loginData);
    return {};
}

} // namespace VexloAuth
