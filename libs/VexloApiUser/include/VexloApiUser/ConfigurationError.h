#pragma once

#include <string>

#include "VexloApiUser/VexloApiUserExport.h"

namespace VexloApiUser {

/// A deployment value or setting that a request needs is missing, so nothing was sent.
/// A plain value; any thread.
struct VEXLOAPIUSER_EXPORT ConfigurationError {
    enum class Setting {
        identityBaseURL, ///< user default "k_BASE_URL_KEY_CLOAK"
        userApiBaseURL,  ///< user default "k_BASE_URL"
        serviceAccount,  ///< the identity server's service account (registration, reminder)
    };

    Setting setting;

    /// "The service account is not configured", and the like.
    [[nodiscard]] std::string description() const;

    friend bool operator==(const ConfigurationError&, const ConfigurationError&) = default;
};

} // namespace VexloApiUser
