#pragma once

#include <string>

#include "TestSupport/LocalService.h"

namespace VexloApiUser::testing {

using TestSupport::header;
using TestSupport::LocalService;

/// The shared local service of this test process, with the identity base URL also in the
/// standard user defaults and the verifier pointed at the key the service signs with.
LocalService& userService();

/// The service account the local service knows.
inline constexpr const char* kServiceAccount = "service@vexlo.test";
inline constexpr const char* kServicePassword = "service-password";

} // namespace VexloApiUser::testing
