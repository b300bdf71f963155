#pragma once

#include <optional>
#include <string>

#include "Reactive/AnyPublisher.h"
#include "VexloApiUser/Error.h"
#include "VexloApiUser/LoginDataDTO.h"
#include "VexloApiUser/UserDTO.h"
#include "VexloAuth/VexloAuthExport.h"

namespace VexloApiUser {
class UserClient;
}

namespace VexloAuth {

/// The identity and user operations the sign-in flows use.
/// Thread contract: any thread; publishers deliver on the HTTP client's delivery thread.
class VEXLOAUTH_EXPORT UserRemoteApi {
public:
    virtual ~UserRemoteApi() = default;
    virtual Reactive::AnyPublisher<VexloApiUser::LoginDataDTO, VexloApiUser::Error>
    login(const std::string& username, const std::string& password) const = 0;
    virtual Reactive::AnyPublisher<VexloApiUser::UserDTO, VexloApiUser::Error>
    getUserProfile(const std::string& username, const std::string& accessToken,
                   const std::optional<std::string>& refreshToken) const = 0;
    virtual Reactive::AnyPublisher<VexloApiUser::UserDTO, VexloApiUser::Error>
    registerUser(const std::string& username, const std::string& password, const std::string& firstname,
                 const std::string& surname) const = 0;
    virtual Reactive::AnyPublisher<VexloApiUser::LoginDataDTO, VexloApiUser::Error>
    refresh(const std::string& username, const std::string& accessToken, const std::string& refreshToken) const = 0;
};

/// Forwards each call to the identity client unchanged.
/// Thread contract: as `UserRemoteApi`; `client` must outlive it.
class VEXLOAUTH_EXPORT UserRemoteApiImpl final : public UserRemoteApi {
public:
    explicit UserRemoteApiImpl(const VexloApiUser::UserClient& client) : m_client(&client) {}

    Reactive::AnyPublisher<VexloApiUser::LoginDataDTO, VexloApiUser::Error>
    login(const std::string& username, const std::string& password) const override;
    Reactive::AnyPublisher<VexloApiUser::UserDTO, VexloApiUser::Error>
    getUserProfile(const std::string& username, const std::string& accessToken,
                   const std::optional<std::string>& refreshToken) const override;
    Reactive::AnyPublisher<VexloApiUser::UserDTO, VexloApiUser::Error>
    registerUser(const std::string& username, const std::string& password, const std::string& firstname,
                 const std::string& surname) const override;
    Reactive::AnyPublisher<VexloApiUser::LoginDataDTO, VexloApiUser::Error>
    refresh(const std::string& username, const std::string& accessToken,
            const std::string& refreshToken) const override;

private:
    const VexloApiUser::UserClient* m_client;
};

} // namespace VexloAuth
