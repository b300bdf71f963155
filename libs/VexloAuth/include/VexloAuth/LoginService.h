#pragma once

#include <memory>
#include <string>

#include "Reactive/AnyPublisher.h"
#include "VexloApiUser/Error.h"
#include "VexloApiUser/LoginDataDTO.h"
#include "VexloAuth/SaveTokensOnStorage.h"
#include "VexloAuth/UserIdPublished.h"
#include "VexloAuth/UserRemoteApi.h"
#include "VexloAuth/UsernameLogged.h"
#include "VexloAuth/VexloAuthExport.h"

namespace VexloAuth {

/// Signs the rider in and keeps the session.
class VEXLOAUTH_EXPORT LoginServiceType {
public:
    virtual ~LoginServiceType() = default;
    virtual Reactive::AnyPublisher<VexloApiUser::LoginDataDTO, VexloApiUser::Error>
    login(const std::string& username, const std::string& password) = 0;
};

/// The password sign-in. For a token set it reads the access token's subject (the rider's
/// UUID), then stores, in this order, the access token, the refresh token, the password under
/// the user name, the user name and the user identifier, and then posts
/// `notificationLoginSuccess` with the token set. A token whose subject is missing or no UUID
/// stores nothing and ends the sign-in with `TokenError` (invalidPayload, "sub"). A token or the
/// password that the keychain refuses ends the sign-in with `ErrorAuth::ErrorAccessTokenNotFound`
/// (the refusal is logged): no token stays behind, the user name and identifier are not stored
/// and nothing is posted.
/// Made with std::make_shared (its publisher keeps it alive while pending).
/// Thread contract: any thread; the storing runs on the identity client's delivery thread; the
/// publisher delivers on the main queue. Nothing runs before it is subscribed to.
class VEXLOAUTH_EXPORT LoginService final : public LoginServiceType, public std::enable_shared_from_this<LoginService> {
public:
    LoginService(std::shared_ptr<UserRemoteApi> userRemoteApi, std::shared_ptr<SaveTokensOnStorage> storage);

    Reactive::AnyPublisher<VexloApiUser::LoginDataDTO, VexloApiUser::Error> login(const std::string& username,
                                                                                  const std::string& password) override;

private:
    std::expected<void, VexloApiUser::Error> storeSession(const VexloApiUser::LoginDataDTO& loginData,
                                                          const std::string& username, const std::string& password);

    std::shared_ptr<UserRemoteApi> m_userRemoteApi;
    std::shared_ptr<SaveTokensOnStorage> m_storage;
    UsernameLogged m_username;
    UserIdPublished m_userId;
};

} // namespace VexloAuth
