/*
 * Builds the settings screen's rows and version text afresh from constants and arguments, keeping
 * no state between calls.
 */
#include "Settings/SettingsRows.h"

namespace VexloSettings::SettingsRows {

std::vector<NavigationRow> navigationRows()
{
    return {
        {NavigationRow::Destination::profile, VexloDomain::LocalizationKey{"profile_top_title_label_text"},
         "icon-person", "icon-chevron-right", true},
        {NavigationRow::Destination::devices, VexloDomain::LocalizationKey{"TABBAR.TITLE.LISTDEVICE"}, "deviceOn",
         "icon-chevron-right", false},
    };
}

std::vector<LinkRow> linkRows(const VexloDomain::Localizer& localized)
{
    std::vector<LinkRow> rows;
    for (const auto link : VexloComponents::allWebLinks) {
        // The address is worked out through the localizer, so the rows depend on the one passed
        // in. The title stays a key, still to be translated by whoever shows the row.
        if (auto address = VexloComponents::url(link, localized)) {
            rows.push_back({link, VexloComponents::title(link), std::move(*address)});
        }
    }
    return rows;
}

std::string appVersionText(std::string_view marketingVersion, std::string_view buildNumber)
{
    std::string text(marketingVersion);
    text += " (";
    text += buildNumber;
    text += ")";
    return text;
}

} // namespace VexloSettings::SettingsRows
