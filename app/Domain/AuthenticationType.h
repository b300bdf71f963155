#pragma once

#include <optional>
#include <string>

namespace VexloDomain {

/// What the domain reads of the signed-in session: the user name and the stored tokens. The
/// authentication library's session provides it through AuthenticationAdapter; tests give
/// fixed values. Thread contract: any thread.
class AuthenticationType {
public:
    virtual ~AuthenticationType() = default;
    [[nodiscard]] virtual std::optional<std::string> getAccesstoken() const = 0;
    [[nodiscard]] virtual std::optional<std::string> getRefreshToken() const = 0;
    [[nodiscard]] virtual std::optional<std::string> username() const = 0;

protected:
    AuthenticationType() = default;
    AuthenticationType(const AuthenticationType&) = default;
    AuthenticationType& operator=(const AuthenticationType&) = default;
};

} // namespace VexloDomain
