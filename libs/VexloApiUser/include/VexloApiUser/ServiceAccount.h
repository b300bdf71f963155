#pragma once

#include <string>

#include "VexloApiUser/VexloApiUserExport.h"

namespace VexloApiUser {

/// The identity server's service account under which riders are registered and reminders sent.
/// A deployment value with no built-in default. A plain value; any thread.
struct VEXLOAPIUSER_EXPORT ServiceAccount {
    std::string username;
    std::string password;

    /// Both values set.
    [[nodiscard]] bool isComplete() const noexcept { return !username.empty() && !password.empty(); }
};

} // namespace VexloApiUser
