/*
 * Checks which entries the desktop links menu holds for a given string table. The helper turns a
 * table into a localizer, builds the menu through it and flattens the result to text lines, so
 * each test compares order, titles and addresses in one go. The tests then spoil one address at a
 * time to show that a legal page disappears while the support item stays.
 */
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "Components/LinksMenu.h"

namespace VexloComponents {
namespace {

/// The menu as "title=address" lines ("-" for the separator, "title=none" for no address).
std::vector<std::string> menuOver(const std::map<std::string, std::string, std::less<>>& table)
{
    const VexloDomain::Localizer localized = [&table](std::string_view key) {
        const auto found = table.find(key);
        // A missing key comes back as its own text, so an absent entry reaches the menu as a
        // string that forms no address, not as an empty one.
        return found == table.end() ? std::string(key) : found->second;
    };
    std::vector<std::string> lines;
    for (const auto& item : LinksMenu::contentMac(localized)) {
        lines.push_back(item.isSeparator()
                            ? "-"
                            : std::string(item.titleKey) + "=" + (item.url ? item.url->absoluteString() : "none"));
    }
    return lines;
}

TEST(LinksMenuTest, TheDesktopMenuOffersSupportThenTheLegalPagesWithValidAddresses)
{
    const std::map<std::string, std::string, std::less<>> all{
        {"configuration_support", "https://vexlo.example/support"},
        {"configuration_privacy_url", "https://vexlo.example/privacy"},
        {"configuration_terms_url", "https://vexlo.example/terms"},
    };
    EXPECT_EQ(menuOver(all), (std::vector<std::string>{"configuration_feedback=https://vexlo.example/support", "-",
                                                       "configuration_privacy_policy=https://vexlo.example/privacy",
                                                       "configuration_terms_conditions=https://vexlo.example/terms"}));

    auto noPrivacy = all;
    noPrivacy["configuration_privacy_url"] = "not an address";
    // The text with blanks forms no address, so the privacy line goes and three lines remain, the
    // separator among them.
    EXPECT_EQ(menuOver(noPrivacy),
              (std::vector<std::string>{"configuration_feedback=https://vexlo.example/support", "-",
                                        "configuration_terms_conditions=https://vexlo.example/terms"}));

    // The support item stays without an address; choosing it opens nothing.
    auto noSupport = all;
    noSupport.erase("configuration_support");
    EXPECT_EQ(menuOver(noSupport).front(), "configuration_feedback=none");
    // The support item, the separator and the two legal pages: losing the support address removes
    // nothing.
    EXPECT_EQ(menuOver(noSupport).size(), 4U);
}

} // namespace
} // namespace VexloComponents
