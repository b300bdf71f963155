#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "VexloKeychain/VexloKeychainExport.h"

namespace VexloKeychain {

/// Names the program's keychain items share.
/// Thread contract: constants; any thread.
struct VEXLOKEYCHAIN_EXPORT KeychainConstants {
    /// The keychain service name: the program's reverse-domain identifier.
    static constexpr std::string_view serviceName = "com.vexlo.VexloDezedoz";
    /// No application groups on this platform.
    static std::optional<std::string> accessGroup() { return std::nullopt; }
    /// Tag and service of the access-token item, and its key in the legacy token suite.
    static constexpr std::string_view accessTokenKey = ".accessTokenOSX";
    /// Tag and service of the refresh-token item, and its key in the legacy token suite.
    static constexpr std::string_view refreshTokenKey = ".refreshTokenOSX";
};

} // namespace VexloKeychain
