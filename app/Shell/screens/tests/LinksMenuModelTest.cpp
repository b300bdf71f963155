/*
 * Checks a links menu whose string lookup and URL opener are both lambdas, so the test can edit
 * the table under the model and record each URL handed out. The rows are read and opened first;
 * then the table changes and refresh() makes the model work its rows out again.
 */
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "LinksMenuModel.h"

namespace VexloShell {
namespace {

TEST(LinksMenuModelTest, EachEntryOpensItsAddressAndTheOthersNothing)
{
    std::map<std::string, std::string, std::less<>> table{
        {"configuration_support", "https://support.vexlo.example/"},
        {"configuration_terms_url", "https://vexlo.example/legal/terms"},
        {"configuration_privacy_url", "https://vexlo.example/legal/privacy"},
    };
    std::vector<QUrl> opened;
    LinksMenuModel model(
        [&table](std::string_view key) {
            // A missing key comes back as itself, so an erased address turns into its own key
            // text, which the model must not open.
            const auto found = table.find(key);
            return found == table.end() ? std::string(key) : found->second;
        },
        [&opened](const QUrl& url) { opened.push_back(url); });

    ASSERT_EQ(model.rowCount(), 4);
    const auto titleKey = [&model](int row) {
        return model.data(model.index(row), LinksMenuModel::TitleKeyRole).toString();
    };
    EXPECT_EQ(titleKey(0), "configuration_feedback");
    EXPECT_TRUE(model.data(model.index(1), LinksMenuModel::SeparatorRole).toBool());
    EXPECT_EQ(titleKey(2), "configuration_privacy_policy");
    EXPECT_EQ(titleKey(3), "configuration_terms_conditions");

    // Row 1 is the separator, 4 lies past the end and -1 before the start, so six calls record
    // three URLs, in row order 0, 2, 3.
    for (int row : {0, 1, 2, 3, 4, -1}) {
        model.open(row);
    }
    EXPECT_EQ(opened,
              (std::vector<QUrl>{QUrl("https://support.vexlo.example/"), QUrl("https://vexlo.example/legal/privacy"),
                                 QUrl("https://vexlo.example/legal/terms")}));

    // Worked out again on each opening: an address that no longer forms a URL drops its entry,
    // except the support entry, which stays and opens nothing.
    table["configuration_privacy_url"] = "no address";
    table.erase("configuration_support");
    model.refresh();
    ASSERT_EQ(model.rowCount(), 3);
    // With the privacy entry gone, the terms entry moves up from row 3 to row 2.
    EXPECT_EQ(titleKey(2), "configuration_terms_conditions");
    opened.clear();
    model.open(0);
    EXPECT_TRUE(opened.empty());
}

} // namespace
} // namespace VexloShell
