#pragma once

#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "Reactive/AnyPublisher.h"
#include "VexloApiUser/Error.h"
#include "VexloApiUser/UserDTO.h"
#include "VexloApiUser/VexloApiUserExport.h"

namespace VexloApiUser {

/// The signed-in rider's profile on the user API. No refresh token is ever sent.
/// Thread contract: any thread; results arrive on the HTTP client's delivery scheduler.
class VEXLOAPIUSER_EXPORT ClientProfileUserType {
public:
    virtual ~ClientProfileUserType() = default;

    [[nodiscard]] virtual Reactive::AnyPublisher<UserDTO, Error>
    getUserProfile(const std::string& username, const std::string& accessToken,
                   const std::optional<std::string>& refreshToken) const = 0;
    /// PUTs `dictionary` (a JSON object) and delivers the server's profile.
    [[nodiscard]] virtual Reactive::AnyPublisher<UserDTO, Error>
    updateUser(const std::string& username, const std::string& accessToken,
               const std::optional<std::string>& refreshToken, const nlohmann::json& dictionary) const = 0;
    /// The same update, then a fresh read of the profile (not sent when the update fails).
    [[nodiscard]] virtual Reactive::AnyPublisher<UserDTO, Error>
    updateAndGetUser(const std::string& username, const std::string& accessToken, const std::string& refreshToken,
                     const nlohmann::json& dictionary) const = 0;

protected:
    ClientProfileUserType() = default;
};

} // namespace VexloApiUser
