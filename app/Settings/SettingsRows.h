#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "Components/VexloConstants.h"
#include "Domain/LocalizationKey.h"
#include "Foundation/Url.h"

/// The rows of the settings screen as data: the two rows that open another screen, the web-link
/// rows whose address forms a URL, and the version row's value. Thread contract: pure functions;
/// any thread.
namespace VexloSettings::SettingsRows {

/// A row that opens another screen: 56 high, a line along its top and, unless hidden, its bottom.
struct NavigationRow {
    enum class Destination { profile, devices };
    Destination destination;
    VexloDomain::LocalizationKey title;
    std::string_view leadingIcon;
    std::string_view trailingIcon;
    bool hiddenBottomLine = false;
    friend bool operator==(const NavigationRow&, const NavigationRow&) = default;
};

/// A row that opens an address outside the program, with the open-link icon at its end.
struct LinkRow {
    VexloComponents::VexloConstants::WebLinks link;
    VexloDomain::LocalizationKey title;
    Foundation::Url url;
    friend bool operator==(const LinkRow&, const LinkRow&) = default;
};

inline constexpr std::string_view openLinkIcon = "icon-open-link";

/// The profile row (no bottom line), then the devices row.
[[nodiscard]] std::vector<NavigationRow> navigationRows();
/// Terms, privacy, feedback and rating, in that order; a link whose address forms no URL is
/// left out and leaves no gap. Worked out again at every call.
[[nodiscard]] std::vector<LinkRow> linkRows(const VexloDomain::Localizer& localized);
/// "2.4.0 (311)": the marketing version, then the build number in brackets.
[[nodiscard]] std::string appVersionText(std::string_view marketingVersion, std::string_view buildNumber);

} // namespace VexloSettings::SettingsRows
