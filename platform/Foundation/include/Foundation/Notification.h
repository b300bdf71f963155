#pragma once

#include <any>
#include <map>
#include <string>

#include "Foundation/FoundationExport.h"

namespace Foundation {

/// One posted notification: its name, an optional object and an optional user info dictionary.
/// `object` carries a payload of any copyable type (read it with `std::any_cast`); `sender`
/// identifies who posted it, so observers can listen to one sender only (null: anyone).
/// Thread contract: a value type; any thread.
struct FOUNDATION_EXPORT Notification {
    using UserInfo = std::map<std::string, std::any>;

    std::string name;
    std::any object;
    UserInfo userInfo;
    const void* sender = nullptr;
};

} // namespace Foundation
