#pragma once

#include <optional>
#include <string>

#include "Domain/AuthenticationType.h"

namespace VexloAuth {
class Authentication;
}

namespace VexloDomain {

/// The authentication library's session as the domain reads it. The session must outlive the
/// adapter (both live in the application context). Thread contract: any thread.
class AuthenticationAdapter final : public AuthenticationType {
public:
    explicit AuthenticationAdapter(const VexloAuth::Authentication& authentication) : m_authentication(authentication)
    {}

    [[nodiscard]] std::optional<std::string> getAccesstoken() const override;
    [[nodiscard]] std::optional<std::string> getRefreshToken() const override;
    [[nodiscard]] std::optional<std::string> username() const override;

private:
    const VexloAuth::Authentication& m_authentication;
};

} // namespace VexloDomain
