#pragma once

#include <optional>
#include <string>
#include <vector>

#include "VexloApiUser/VexloApiUserExport.h"

namespace VexloApiUser {

/// What an access token must claim before the program takes it as a sign-in: issued by the
/// realm it signs in with, for an audience its tokens have, to one of its clients.
/// A plain value; any thread.
struct VEXLOAPIUSER_EXPORT TokenExpectations {
    /// The realm's address ("iss"), exactly.
    std::string issuer;
    /// "aud" must hold at least one of these.
    std::vector<std::string> audiences;
    /// An "azp" must be one of these.
    std::vector<std::string> clients;

    /// The realm under the identity base URL the program uses ("<base>/auth/realms/vexlo"), its
    /// account audience and the program's clients; none while no identity base URL is set.
    [[nodiscard]] static std::optional<TokenExpectations> ofRealm();
};

} // namespace VexloApiUser
