#pragma once

#include <optional>
#include <string>

#include "Domain/AuthenticationType.h"
#include "TestSupport/LocalService.h"

namespace VexloDomain::testing {

/// Tokens of a password sign-in at the local service, held as the paginators read them.
struct FixedAuthentication final : AuthenticationType {
    std::optional<std::string> access;
    std::optional<std::string> refresh;
    std::optional<std::string> getAccesstoken() const override { return access; }
    std::optional<std::string> getRefreshToken() const override { return refresh; }
    std::optional<std::string> username() const override { return TestSupport::kRider; }

    /// Signs the test rider in at `service` and keeps the two tokens.
    void signIn(const TestSupport::LocalService& service)
    {
        const auto tokens = service.tokenAnswer(TestSupport::kRider, TestSupport::kRiderPassword);
        access = tokens.at("access_token").get<std::string>();
        refresh = tokens.at("refresh_token").get<std::string>();
    }
};

} // namespace VexloDomain::testing
