/*
 * Covers two small value types that screens depend on: the loading state and the tab bar item.
 * States compare and hash by their kind alone, so a changed text does not make a different state.
 * Tabs are checked for their selection tint and for the fixed order, icons and titles of the main
 * bar.
 */
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Components/TabItem.h"
#include "Domain/GenericStates.h"

namespace VexloComponents {
namespace {

using VexloDomain::GenericStates;
using Kind = GenericStates::Kind;

TEST(GenericStatesTest, StatesAreEqualAndHashAlikeByCaseWhateverTheirTexts)
{
    struct Row {
        GenericStates left;
        GenericStates right;
        bool equal;
    };
    const Row rows[] = {
        {{Kind::loading, "a"}, {Kind::loading, "b"}, true},
        {{Kind::loading, "a"}, {Kind::loaded, "a"}, false},
        {{Kind::idle, ""}, {Kind::error, ""}, false},
        {{Kind::error, "x"}, {Kind::error, "y"}, true},
    };
    const std::hash<GenericStates> hash;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.left.key + " " + row.right.key);
        EXPECT_EQ(row.left == row.right, row.equal);
        // Hashes are compared for equal rows only, because unequal values are allowed to collide.
        if (row.equal) {
            EXPECT_EQ(hash(row.left), hash(row.right));
        }
    }
    // The extra parentheses keep the comma inside the braces from splitting the macro's argument.
    EXPECT_EQ((GenericStates{Kind::loading, ""}.number()), 1);
    EXPECT_EQ((GenericStates{Kind::error, ""}.number()), 4);
    // The hash is that of the kind's number, 2 for loaded, and the text "z" plays no part.
    EXPECT_EQ(hash(GenericStates{Kind::loaded, "z"}), std::hash<int>{}(2));
}

TEST(TabItemTest, TheSelectedTabIsPrimaryAndTheOthersWhiteAtSixtyPercent)
{
    EXPECT_EQ(TabItem::tint(2, 2), (TabItem::Tint{"primary", 1.0}));
    EXPECT_EQ(TabItem::tint(2, 3), (TabItem::Tint{"white", 0.6}));
    // With -1 no tab matches, so even tag 0 gets the unselected tint.
    EXPECT_EQ(TabItem::tint(0, -1), (TabItem::Tint{"white", 0.6}));

    struct Row {
        std::string icon;
        // Whether the icon is an asset drawn as a template; "list.bullet" is the one row where it
        // is not.
        bool asset;
        std::string title;
    };
    const Row rows[] = {
        {"home", true, "TABBAR.TITLE.DASHBOARD"},    {"list.bullet", false, "TABBAR.TITLE.CLASSES"},
        {"calendar", true, "TABBAR.TITLE.HISTORY"},  {"deviceOn", true, "TABBAR.TITLE.LISTDEVICE"},
        {"icon-user", true, "TABBAR.TITLE.PROFILE"}, {"config", true, "TABBAR.TITLE.CONFIGURATION"},
    };
    const auto& tabs = TabItem::mainBarTabs();
    for (int tag = 0; tag < 6; ++tag) {
        SCOPED_TRACE(tag);
        const auto& tab = tabs[static_cast<std::size_t>(tag)];
        const auto& row = rows[tag];
        // The tag doubles as the position in the bar, so reordering the tabs without renumbering
        // them fails here.
        EXPECT_EQ(tab.tag, tag);
        EXPECT_EQ(tab.icon, row.icon);
        EXPECT_EQ(tab.rendersAsTemplate(), row.asset) << "asset icons always take the tint";
        EXPECT_EQ(tab.titleKey, row.title);
    }
}

} // namespace
} // namespace VexloComponents
