/*
 * Tests how link rows are built from localised strings and how the version text is put together.
 * Each test supplies its own small string table, so the addresses under test are visible beside
 * the expectations. Reducing rows to their link values lets a single comparison check both which
 * rows exist and their order.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Settings/SettingsRows.h"

namespace VexloSettings {
namespace {

using Link = VexloComponents::VexloConstants::WebLinks;

/// A string table holding `entries`; any other key shows as itself.
VexloDomain::Localizer table(std::map<std::string, std::string, std::less<>> entries)
{
    // The closure owns the map, so the localizer stays usable after table() returns. The map's
    // transparent std::less<> lets find() take the string_view without first making a string.
    return [entries = std::move(entries)](std::string_view key) {
        const auto found = entries.find(key);
        return found != entries.end() ? found->second : std::string(key);
    };
}

std::vector<Link> links(const std::vector<SettingsRows::LinkRow>& rows)
{
    std::vector<Link> result;
    for (const auto& row : rows) {
        result.push_back(row.link);
    }
    return result;
}

TEST(SettingsRows, LinkRowsKeepTheirOrderAndLeaveOutAddressesThatAreNoURL)
{
    const auto all = SettingsRows::linkRows(table({{"configuration_terms_url", "https://vexlo.example/terms"},
                                                   {"configuration_privacy_url", "https://vexlo.example/privacy"},
                                                   {"configuration_support", "https://support.vexlo.example/"},
                                                   {"appStoreLink", "https://vexlo.example/download"}}));
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(links(all), (std::vector{Link::general, Link::privacy, Link::faq, Link::rateApp}));
    // The indexes below need four rows, so a wrong count ends the test here.
    ASSERT_EQ(all.size(), 4U);
    EXPECT_EQ(all[0].title.key, "configuration_terms_conditions");
    EXPECT_EQ(all[0].url.absoluteString(), "https://vexlo.example/terms");
    EXPECT_EQ(all[3].title.key, "configuration_app_rate");
    EXPECT_EQ(all[3].url.absoluteString(), "https://vexlo.example/download?action=write-review")
        << "the rating row opens the deployment's store page, asking for a review";

    // Keys without an entry show as themselves, which form no URL: with only the store page
    // there is only its row, and without it none.
    EXPECT_EQ(links(SettingsRows::linkRows(table({{"appStoreLink", "https://vexlo.example/download"}}))),
              std::vector{Link::rateApp});
    EXPECT_TRUE(SettingsRows::linkRows(table({})).empty());
    // The privacy text is present but forms no URL, so its row is dropped like a missing one. The
    // rows after it move up: faq goes from index 2 to index 1.
    const auto noPrivacy = SettingsRows::linkRows(table({{"configuration_terms_url", "https://vexlo.example/terms"},
                                                         {"configuration_privacy_url", "not an address"},
                                                         {"configuration_support", "https://support.vexlo.example/"},
                                                         {"appStoreLink", "https://vexlo.example/download"}}));
    EXPECT_EQ(links(noPrivacy), (std::vector{Link::general, Link::faq, Link::rateApp})) << "no gap is left";
}

TEST(SettingsRows, VersionTextCarriesTheBuildNumber)
{
    EXPECT_EQ(SettingsRows::appVersionText("2.4.0", "311"), "2.4.0 (311)");
    EXPECT_EQ(SettingsRows::appVersionText("1.0", "1"), "1.0 (1)");
}

} // namespace
} // namespace VexloSettings
