#pragma once

#include <optional>
#include <string>

#include "Reactive/AnyPublisher.h"
#include "VexloApiUser/Error.h"
#include "VexloApiUser/UserDTO.h"
#include "VexloApiUser/VexloApiUserExport.h"

namespace VexloApiUser {

/// Registration of a new rider under the service account (a new rider has no token yet).
/// Thread contract: any thread; results arrive on the HTTP client's delivery scheduler.
class VEXLOAPIUSER_EXPORT ClientRegisterUserType {
public:
    virtual ~ClientRegisterUserType() = default;

    /// Signs in the service account, then creates the user; without a service account:
    /// `ConfigurationError::serviceAccount`, nothing sent.
    [[nodiscard]] virtual Reactive::AnyPublisher<UserDTO, Error>
    createUserWithusername(const std::string& username, const std::string& password,
                           const std::optional<std::string>& name, const std::optional<std::string>& surname) const = 0;

protected:
    ClientRegisterUserType() = default;
};

} // namespace VexloApiUser
