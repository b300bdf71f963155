#pragma once

#include "VexloApiUser/VexloApiUserExport.h"
#include "VexloHttpFetcher/ErrorValue.h"

namespace VexloApiUser {

/// Failures around the token verifier. Only `errorpbpublicNotFound` is raised here, while the
/// verifier is built (and dropped there: later checks report the key-unavailable token error).
enum class TokenHelperError {
    errorNoBuilderToken,
    errorVerifyKey,
    errorSecretData,
    errorpbpublicNotFound,
    errorRolesNotFound
};

/// The case as a general error: domain "TokenHelperError", code = its position (from 0).
[[nodiscard]] VEXLOAPIUSER_EXPORT VexloHttpFetcher::ErrorValue errorValue(TokenHelperError error);

} // namespace VexloApiUser
