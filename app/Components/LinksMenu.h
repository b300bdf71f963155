#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "Components/VexloConstants.h"

namespace VexloComponents {

/// The Help menu's links on the desktop: the support page (always offered; choosing it does
/// nothing when its address forms no URL), a separator, then the privacy policy and the terms
/// when their addresses are valid. The rating link is not offered here. Worked out again each
/// time the menu is built. Thread contract: pure; any thread.
struct LinksMenu {
    struct Item {
        /// The title's string-table key; empty for the separator.
        std::string_view titleKey;
        /// What choosing the item opens; none: nothing.
        std::optional<Foundation::Url> url;
        [[nodiscard]] bool isSeparator() const { return titleKey.empty(); }
    };

    [[nodiscard]] static std::vector<Item> contentMac(const VexloDomain::Localizer& localized);
};

} // namespace VexloComponents
