#pragma once

#include <optional>
#include <string>

#include "Foundation/FoundationExport.h"

namespace Foundation {

/// One query item of a URL: a name and an optional value ("flag" has none, "flag=" an empty one).
/// Both are held decoded. Thread contract: a value type; any thread.
struct FOUNDATION_EXPORT UrlQueryItem {
    std::string name;
    std::optional<std::string> value;

    friend bool operator==(const UrlQueryItem&, const UrlQueryItem&) = default;
};

} // namespace Foundation
