#pragma once

#include "VexloApiUser/VexloApiUserExport.h"
#include "VexloHttpFetcher/ErrorValue.h"

namespace VexloApiUser {

/// Authentication failures in the vocabulary of the client's callers; the client raises none.
enum class ErrorAuth { PemFileNotFound, VerifyTokenFailed, ErrorCodeTokenNotFound, ErrorAccessTokenNotFound };

/// The case as a general error: domain "ErrorAuth", code = its position (from 0).
[[nodiscard]] VEXLOAPIUSER_EXPORT VexloHttpFetcher::ErrorValue errorValue(ErrorAuth error);

} // namespace VexloApiUser
