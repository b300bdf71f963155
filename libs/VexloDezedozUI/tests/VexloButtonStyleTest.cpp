/*
 * Pins the look of the button styles and the font scale behind them. The colour test walks a table
 * that pairs styles with the five colours expected at rest and when highlighted, then also
 * requires rounded corners and a visible background. The font tests tie the style factories to
 * concrete fonts, and named fonts and text styles to families, sizes, weights and PostScript
 * names. The tests share only constants, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "VexloDezedozUI/VexloButtonStyle.h"

using namespace VexloDezedozUI;

namespace {

ColorRef theme(Palette palette)
{
    return ColorRef::asset(palette);
}
const ColorRef white = ColorRef::white();
const ColorRef clear = ColorRef::clear();

// Rows are filled by position and the five colour fields have one type, so two swapped colours
// would still compile and show only as a failed expectation.
struct LookRow {
    const char* name;
    VexloButtonStyle style;
    ColorRef textColor;
    ColorRef textColorHighlighted;
    ColorRef backgroundColor;
    ColorRef backgroundColorHighlighted;
    ColorRef borderColor;
};

} // namespace

TEST(VexloButtonStyle, LooksTable)
{
    using K = VexloButtonStyle::Kind;
    // The two literals differ in red, green and blue, so a factory that mixed up its main colour
    // and its content colour would fail the outline and solid rows.
    const ColorRef c = ColorRef::literal({10, 200, 30, 255});
    const ColorRef content = ColorRef::literal({1, 2, 3, 255});
    const std::vector<LookRow> rows{
        {"filter selected", VexloButtonStyle::filter(true), white, theme(Palette::primary),
         theme(Palette::primary).times(0.01), theme(Palette::primary).times(0.3), theme(Palette::primary)},
        {"filter not selected", VexloButtonStyle::filter(false), white.times(0.65), theme(Palette::primary),
         white.times(0.65).times(0.01), theme(Palette::primary).times(0.3), white.times(0.65)},
        {"outline", VexloButtonStyle::outline(c, content, grotesk(18)), content, content, c.times(0.01), c.times(0.3),
         c},
        {"solid", VexloButtonStyle::solid(c, content, grotesk(18)), content, content, c, c.times(0.3), clear},
        {"primary", VexloButtonStyle::plain(K::primary), theme(Palette::secondary), theme(Palette::secondary),
         theme(Palette::primary), theme(Palette::primary80), clear},
        {"secondary", VexloButtonStyle::plain(K::secondary), white, theme(Palette::primary), theme(Palette::secondary),
         theme(Palette::secondary60), clear},
        {"tertiary", VexloButtonStyle::plain(K::tertiary), theme(Palette::secondary), theme(Palette::secondary), white,
         theme(Palette::secondary40), clear},
        {"outlineBlack", VexloButtonStyle::plain(K::outlineBlack), theme(Palette::secondary), theme(Palette::primary),
         theme(Palette::secondary).times(0.1), theme(Palette::secondary), theme(Palette::secondary)},
        {"outlineWhite", VexloButtonStyle::plain(K::outlineWhite), white, theme(Palette::secondary), white.times(0.1),
         theme(Palette::secondary20), white},
        {"outlineRed", VexloButtonStyle::plain(K::outlineRed), white, theme(Palette::error),
         theme(Palette::error).times(0.01), theme(Palette::error).times(0.3), theme(Palette::error)},
        {"outlinePrimary", VexloButtonStyle::plain(K::outlinePrimary), theme(Palette::primary), theme(Palette::primary),
         theme(Palette::primary).times(0.1), theme(Palette::primary).times(0.3), theme(Palette::primary)},
    };
    for (const auto& row : rows) {
        // Adds the row's name to any failure in the loop body; EXPECT checks carry on after a
        // mismatch, so one run reports all the wrong rows.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.style.textColor(), row.textColor);
        EXPECT_EQ(row.style.textColorHighlighted(), row.textColorHighlighted);
        EXPECT_EQ(row.style.backgroundColor(), row.backgroundColor);
        EXPECT_EQ(row.style.backgroundColorHighlighted(), row.backgroundColorHighlighted);
        EXPECT_EQ(row.style.borderColor(), row.borderColor);
        EXPECT_TRUE(row.style.roundCornered());
        // No look is fully transparent at rest except by its own colour.
        EXPECT_GT(row.style.backgroundColor().opacity, 0.0);
    }
}

TEST(VexloButtonStyle, Fonts)
{
    using K = VexloButtonStyle::Kind;
    for (const auto kind :
         {K::primary, K::secondary, K::tertiary, K::outlineBlack, K::outlineWhite, K::outlineRed, K::outlinePrimary}) {
        EXPECT_EQ(VexloButtonStyle::plain(kind).textFont(), grotesk(20));
    }
    // The loop has already matched primary with grotesk(20), so this line also fixes bodyL at that
    // font, and with it the filter style below.
    EXPECT_EQ(VexloButtonStyle::plain(K::primary).textFont(), namedFont(NamedFont::bodyL));
    EXPECT_EQ(VexloButtonStyle::filter(false).textFont(), namedFont(NamedFont::bodyL));
    // Differs in family and size from the grotesk(20) of the plain kinds, so a factory that used
    // that font instead of its argument would be caught.
    const FontSpec custom = gothic(13);
    EXPECT_EQ(VexloButtonStyle::outline(ColorRef::white(), ColorRef::white(), custom).textFont(), custom);
    EXPECT_EQ(VexloButtonStyle::solid(ColorRef::white(), ColorRef::white(), custom).textFont(), custom);
}

TEST(FontScale, NamedFontsAndStyles)
{
    EXPECT_EQ(namedFont(NamedFont::headingXXL), gothic(200));
    EXPECT_EQ(namedFont(NamedFont::headingS), gothic(32));
    EXPECT_EQ(namedFont(NamedFont::bodyM), grotesk(16));
    EXPECT_EQ(namedFont(NamedFont::gothicHSubheadline), gothic(14));
    // System fonts are compared by member rather than against a whole FontSpec: weight for both,
    // family for the title.
    EXPECT_EQ(namedFont(NamedFont::systemSubheadline).weight, FontWeight::regular);
    EXPECT_EQ(namedFont(NamedFont::systemTitle).weight, FontWeight::heavy);
    EXPECT_EQ(namedFont(NamedFont::systemTitle).family, FontFamily::system);
    // A text style resolves to a NamedFont, so its size takes two steps: HeadingS gives headingS,
    // which gives gothic(32).
    EXPECT_EQ(textStyleFont(TextStyle::HeadingS), NamedFont::headingS);
    EXPECT_EQ(textStyleFont(TextStyle::BodyXS), NamedFont::bodyXS);
    EXPECT_EQ(textStyleFont(TextStyle::HeadingXXL), NamedFont::headingXXL);
    EXPECT_EQ(fontName(NamedFont::heading2XS), "heading2XS");
    EXPECT_EQ(postScriptName(FontFamily::gothic), "HKGothic-SemiBold");
    EXPECT_EQ(postScriptName(FontFamily::grotesk), "HKGrotesk-SemiBold");
}
