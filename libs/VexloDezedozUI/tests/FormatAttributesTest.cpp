/*
 * Checks the markup tags used for formatted text: their literal form, the pattern that finds them,
 * the number of characters to jump over, and the test for a tag at a given position. The opening
 * colour tag is the special case, because it carries a variable value that getColor reads out.
 * Positions and lengths are in characters, not bytes.
 */
#include <gtest/gtest.h>

#include "VexloDezedozUI/FormatAttributes.h"

using namespace VexloDezedozUI;

TEST(FormatAttributes, TagsPatternsAndJumps)
{
    const auto& all = allFormatAttributes();
    ASSERT_EQ(all.size(), 24u);
    for (const auto attribute : all) {
        // A parser that has met a tag moves on by this jump, so it must equal the tag's length.
        EXPECT_EQ(indexJump(attribute), tag(attribute).size());
        // The other tags are fixed texts and serve as their own pattern; the colour tag needs one
        // for its six digits.
        if (attribute != FormatAttributes::colorBeginning) {
            EXPECT_EQ(regExFindMatchString(attribute), tag(attribute));
        }
    }
    EXPECT_EQ(tag(FormatAttributes::calloutEnding), "</callout>");
    // "<color=#" has 8 characters, the digits 6 and ">" one: 8 + 6 + 1 = 15.
    EXPECT_EQ(indexJump(FormatAttributes::colorBeginning), 15u);
    EXPECT_EQ(regExFindMatchString(FormatAttributes::colorBeginning), "<color=#[0-9A-Fa-f]{6}>");
    EXPECT_NE(tag(FormatAttributes::title3Beginning), tag(FormatAttributes::title3Ending));
}

// The index is where the tag has to start; a tag further on in the text does not count.
struct ComesTagCase {
    FormatAttributes attribute;
    const char* text;
    std::size_t index;
    bool expected;
};

TEST(FormatAttributes, ComesTag)
{
    // In "é</b>" the tag starts at character 1, although é takes two bytes in UTF-8. An index past
    // the end, such as 99 in "<b>", gives false rather than an error.
    const std::vector<ComesTagCase> cases{
        {FormatAttributes::colorBeginning, "x<color=#a0B1c2>y", 1, true},
        {FormatAttributes::colorBeginning, "x<color=#a0B1c>yy", 1, false}, // five digits
        {FormatAttributes::colorBeginning, "x<color=#a0G1c2>y", 1, false}, // G is no hex digit
        {FormatAttributes::boldBeginning, "ab<b>", 2, true},
        {FormatAttributes::boldBeginning, "ab<b>", 3, false}, // two characters left
        {FormatAttributes::boldBeginning, "ab<B>", 2, false}, // case-sensitive
        {FormatAttributes::title3Ending, "t</h3>", 1, true},
        {FormatAttributes::title3Beginning, "t</h3>", 1, false},
        {FormatAttributes::title3Beginning, "<h3>t", 0, true},
        {FormatAttributes::boldEnding, "é</b>", 1, true},       // positions count characters
        {FormatAttributes::boldEnding, "e\u0301</b>", 1, true}, // a combining mark is one character
        {FormatAttributes::boldBeginning, "", 0, false},
        {FormatAttributes::boldBeginning, "<b>", 99, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(comesTag(c.attribute, c.text, c.index), c.expected) << c.text << " @" << c.index;
    }
}

TEST(FormatAttributes, GetColor)
{
    // The result keeps the "#" and the letter case as written. When no complete colour tag starts
    // at the index, the result is the empty text, also for an index past the end.
    EXPECT_EQ(getColor(FormatAttributes::colorBeginning, "<color=#a0B1c2>text", 0), "#a0B1c2");
    EXPECT_EQ(getColor(FormatAttributes::colorBeginning, "ab<color=#FFFFFF>", 2), "#FFFFFF");
    EXPECT_EQ(getColor(FormatAttributes::colorBeginning, "<color=#a0B1c2", 0), "");  // 14 characters only
    EXPECT_EQ(getColor(FormatAttributes::colorBeginning, "<color=#a0Z1c2>", 0), ""); // not hexadecimal
    EXPECT_EQ(getColor(FormatAttributes::colorBeginning, "", 0), "");
    EXPECT_EQ(getColor(FormatAttributes::colorBeginning, "<color=#a0B1c2>", 40), "");
}
