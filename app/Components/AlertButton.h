#pragma once

#include <functional>
#include <string>

namespace VexloComponents {

/// One button of a standard alert: its label (a string-table key, shown verbatim when the tables
/// have no entry), its role and what it does once the alert has closed.
/// Thread contract: a value; the action runs on the main thread.
struct AlertButton {
    enum class Role { defaultRole, cancel, destructive };

    std::string label;
    Role role = Role::defaultRole;
    std::function<void()> action;
};

} // namespace VexloComponents
