#pragma once

#include <string>

#include "RouteShareLib/RouteShareLibExport.h"

namespace RouteShareLib {

/// The rider on whose behalf requests are made: bearer token and identifier (kept lower-cased).
/// Holds a secret: never log `token`. A plain value; any thread.
struct ROUTESHARELIB_EXPORT ThirdPartiesNetworksUser {
    ThirdPartiesNetworksUser(std::string token, const std::string& userUuid);

    std::string token;
    std::string userUuid;

    friend bool operator==(const ThirdPartiesNetworksUser&, const ThirdPartiesNetworksUser&) = default;
};

} // namespace RouteShareLib
