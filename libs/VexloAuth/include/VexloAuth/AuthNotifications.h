#pragma once

#include <string_view>

namespace VexloAuth {

/// Posted on the default notification center by the login service once the tokens, the
/// password, the user name and the user identifier are stored; the object is the token set
/// (`VexloApiUser::LoginDataDTO`). Posted on the identity client's delivery thread.
inline constexpr std::string_view notificationLoginSuccess = "Authentication_user_success";
/// Posted by the sign-out once the local session is cleared; no object. Posted on the main queue.
inline constexpr std::string_view notificationLogoutSuccess = "Logout_user_success";

} // namespace VexloAuth
