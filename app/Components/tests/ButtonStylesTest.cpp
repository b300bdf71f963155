/*
 * Checks the colours, fonts, sizes and radii that the button and label styles compute, without
 * drawing anything. A style hands back colour references, so the tests first resolve them against
 * the dark theme and then compare plain RGBA values. Translucent shades are written as a base
 * colour with its alpha byte swapped, which also pins the red, green and blue channels. The tests
 * share just two helpers and two constants, none of which changes, so they can run in any order.
 */
#include <gtest/gtest.h>

#include "CheckLabelStyle.h"
#include "EditButton.h"
#include "LongPressButtonType1.h"
#include "OutlineStyle.h"
#include "VexloDezedozUI/ColorTheme.h"

namespace VexloComponents {
namespace {

using VexloDezedozUI::ColorCatalogue;
using VexloDezedozUI::ColorRef;
using VexloDezedozUI::NamedFont;
using VexloDezedozUI::Palette;
using VexloDezedozUI::Rgba;
using Idiom = VexloDezedozUI::UserInterfaceIdiom;
using Kind = VexloDezedozUI::VexloButtonStyle::Kind;

// A colour reference has no bytes of its own until a theme is applied. Going through one theme
// here keeps both sides of a comparison on the same palette.
Rgba resolved(const ColorRef& color)
{
    return color.resolve(ColorCatalogue::darkTheme());
}

// The colour is taken by value, so the constant or theme colour passed in keeps its own alpha.
Rgba withAlpha(Rgba color, std::uint8_t alpha)
{
    color.alpha = alpha;
    return color;
}

const Rgba kWhite{255, 255, 255, 255};
const Rgba kBlack{0, 0, 0, 255};

TEST(EditButtonTest, SizeAndFontFollowTheIdiomTable)
{
    struct Row {
        Idiom idiom;
        EditButton::Size size;
    };
    // Mac, CarPlay and pad share 200 x 32; the TV is taller, the phone narrower, and the watch row
    // is the one with a different font.
    const Row rows[] = {
        {Idiom::tv, {200, 56, NamedFont::bodyM}},      {Idiom::phone, {132, 32, NamedFont::bodyM}},
        {Idiom::watch, {64, 24, NamedFont::bodyXS}},   {Idiom::mac, {200, 32, NamedFont::bodyM}},
        {Idiom::carPlay, {200, 32, NamedFont::bodyM}}, {Idiom::pad, {200, 32, NamedFont::bodyM}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.idiom));
        EXPECT_EQ(EditButton::size(row.idiom), row.size);
        // The style must carry the font named in the size table, so changing one without the other
        // fails here.
        EXPECT_EQ(EditButton::style(false, row.idiom).textFont(), VexloDezedozUI::namedFont(row.size.font));
    }
}

TEST(EditButtonTest, ViewingIsAWhiteOutlineAndEditingIsBlackOnWhite)
{
    EXPECT_EQ(EditButton::titleKey(false, "profile_view_save_button"), "edit");
    // While editing, the title is the key the caller passes in; while viewing, that key is ignored
    // in favour of "edit".
    EXPECT_EQ(EditButton::titleKey(true, "profile_view_save_button"), "profile_view_save_button");

    const auto viewing = EditButton::style(false, Idiom::mac);
    EXPECT_EQ(viewing.kind(), Kind::outline);
    EXPECT_EQ(resolved(viewing.borderColor()), kWhite);
    EXPECT_EQ(resolved(viewing.textColor()), kWhite);
    // 1 % of 255 is 2.55, which rounds to an alpha of 3.
    EXPECT_EQ(resolved(viewing.backgroundColor()), withAlpha(kWhite, 3)); // white at 1 %

    const auto editing = EditButton::style(true, Idiom::mac);
    EXPECT_EQ(editing.kind(), Kind::solid);
    EXPECT_EQ(resolved(editing.backgroundColor()), kWhite);
    EXPECT_EQ(resolved(editing.textColor()), kBlack);
    // Only the alpha is compared, because the other channels of an invisible border do not show.
    EXPECT_EQ(resolved(editing.borderColor()).alpha, 0);
    // Pressed: the kit's look for each (30 % of the look's colour behind the same title).
    EXPECT_EQ(resolved(editing.backgroundColorHighlighted()), withAlpha(kWhite, 77));
    EXPECT_EQ(resolved(editing.textColorHighlighted()), kBlack);
}

TEST(OutlineStylesTest, ColoursFollowTheSelectionAndRadiusTheIdiom)
{
    const auto primary = ColorCatalogue::darkTheme().color(Palette::primary);
    struct Row {
        const char* name;
        OutlineStyle style;
        std::uint8_t alpha;
        double radius;
    };
    // Selection changes the alpha and the TV changes the radius, independently: "toggle on tv" has
    // both the dimmed 179 and the radius of 16.
    const Row rows[] = {
        {"toggle off", PrimaryButtonOutline::outline(false, Idiom::mac), 255, 8},
        {"toggle on", PrimaryButtonOutline::outline(true, Idiom::mac), 179, 8},
        {"toggle on tv", PrimaryButtonOutline::outline(true, Idiom::tv), 179, 16},
        {"toolbar item", PrimaryOutlineButtonToolbarItem::outline(false, Idiom::mac), 255, 8},
        {"toolbar item selected", PrimaryOutlineButtonToolbarItem::outline(true, Idiom::mac), 102, 8},
        {"toolbar item tv", PrimaryOutlineButtonToolbarItem::outline(false, Idiom::tv), 255, 16},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(resolved(row.style.strokeColor), withAlpha(primary, row.alpha));
        // The references are compared unresolved, so this holds without choosing a theme.
        EXPECT_EQ(row.style.foregroundColor, row.style.strokeColor);
        EXPECT_DOUBLE_EQ(row.style.radius, row.radius);
        EXPECT_DOUBLE_EQ(row.style.horizontalPadding, 0);
    }

    // 100 points of content with 12 of padding: a 124 x 32 box with a 2-point border.
    const OutlineStyle padded{ColorRef::white(), ColorRef::white(), 8, 12};
    // Padding counts on both sides, 100 + 2 x 12 = 124, and the border adds nothing to the width.
    EXPECT_DOUBLE_EQ(padded.boxWidth(100), 124);
    EXPECT_DOUBLE_EQ(OutlineStyle::height, 32);
    EXPECT_DOUBLE_EQ(OutlineStyle::lineWidth, 2);
    // The toolbar item: a 24-wide label gives a 24 x 32 box.
    EXPECT_DOUBLE_EQ(
        PrimaryOutlineButtonToolbarItem::outline(true, Idiom::mac).boxWidth(PrimaryOutlineButtonToolbarItem::labelSide),
        24);
}

TEST(CheckLabelStyleTest, TheChosenRowIsPrimaryWithAVisibleCheckmarkAndOthersKeepItsPlace)
{
    EXPECT_EQ(resolved(CheckLabelStyle::foregroundColor(true)), ColorCatalogue::darkTheme().color(Palette::primary));
    EXPECT_EQ(resolved(CheckLabelStyle::foregroundColor(false)), kWhite);
    EXPECT_DOUBLE_EQ(CheckLabelStyle::checkmarkOpacity(true), 1);
    EXPECT_DOUBLE_EQ(CheckLabelStyle::checkmarkOpacity(false), 0);
    // The phone is left out of this list because it is the exception checked below.
    for (const auto idiom : {Idiom::tv, Idiom::watch, Idiom::mac, Idiom::carPlay, Idiom::pad}) {
        EXPECT_TRUE(CheckLabelStyle::showsCheckmark(idiom));
    }
    EXPECT_FALSE(CheckLabelStyle::showsCheckmark(Idiom::phone));
}

TEST(LongPressButtonType1Test, APressTurnsTheTitleRedAndDeepensTheFill)
{
    const auto error = ColorCatalogue::darkTheme().color(Palette::error);
    EXPECT_EQ(resolved(LongPressButtonType1::textColor(false)), kWhite);
    EXPECT_EQ(resolved(LongPressButtonType1::textColor(true)), error);
    // The fill is the error colour at two strengths: alpha 26 at rest and 77 while pressed, the
    // same 77 as the 30 % look above.
    EXPECT_EQ(resolved(LongPressButtonType1::fillColor(false)), withAlpha(error, 26));
    EXPECT_EQ(resolved(LongPressButtonType1::fillColor(true)), withAlpha(error, 77));
}

} // namespace
} // namespace VexloComponents
