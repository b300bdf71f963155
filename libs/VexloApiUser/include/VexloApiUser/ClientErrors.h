#pragma once

#include "VexloApiUser/VexloApiUserExport.h"
#include "VexloHttpFetcher/ErrorValue.h"

namespace VexloApiUser {

/// Failures callers of the user client may raise in its vocabulary; the client raises none.
enum class ClientErrors { userNoLogged };

/// The case as a general error: domain "ClientErrors", code = its position (from 0).
[[nodiscard]] VEXLOAPIUSER_EXPORT VexloHttpFetcher::ErrorValue errorValue(ClientErrors error);

} // namespace VexloApiUser
