#pragma once

#include <algorithm>
#include <cctype>
#include <string>

#include "VexloContainer/Uuid.h"

namespace VexloAnalytics {

/// The identifier's text in lower case, as analytics send identifiers.
inline std::string lowercasedText(const VexloContainer::Uuid& uuid)
{
    auto text = uuid.uuidString();
    std::ranges::transform(text, text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

} // namespace VexloAnalytics
