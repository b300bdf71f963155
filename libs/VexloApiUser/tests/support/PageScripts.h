#pragma once

#include <string>

#include "support/ScriptedWebAuthenticationSession.h"

namespace VexloApiUser::testing {

/// A rider who fills in the local identity server's sign-in page (a form POST with the page's
/// hidden fields) and follows its redirect; the redirect address is where the browser ends.
PageScript signInOnPage(std::string username, std::string password);

} // namespace VexloApiUser::testing
