/*
 * Pins the layout numbers and colours of the shared controls. A table drives the paddings and
 * popup frame for each listed idiom, and the remaining tests cover a section's height, the colour
 * lookups and the screen frame. The last test needs a process without a Qt application object, so
 * this binary must not create one before the tests run.
 */
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "BasicFieldWithInfoPopupLayout.h"
#include "ColorVexlo.h"
#include "CustomSection.h"
#include "GenericPaddings.h"
#include "Screen.h"
#include "VexloDezedozUI/ColorTheme.h"

namespace VexloComponents {
namespace {

using Idiom = VexloDezedozUI::UserInterfaceIdiom;
using PopupSize = BasicFieldWithInfoPopupLayout::Size;

TEST(LayoutsTest, PaddingsAndThePopupFrameFollowTheIdiom)
{
    struct Row {
        Idiom idiom;
        double byIdiom;
        double large;
        double popupPadding;
        double contentPadding;
        // Empty where the popup gets no fixed size; of the rows below, mac alone has one, 800 by
        // 600.
        std::optional<PopupSize> frame;
    };
    const Row rows[] = {
        {Idiom::tv, 24, 32, 40, 40, std::nullopt},    {Idiom::phone, 16, 32, 16, 0, std::nullopt},
        {Idiom::watch, 0, 16, 40, 0, std::nullopt},   {Idiom::mac, 16, 32, 40, 0, PopupSize{800, 600}},
        {Idiom::carPlay, 0, 32, 40, 0, std::nullopt}, {Idiom::pad, 24, 32, 40, 0, std::nullopt},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(static_cast<int>(row.idiom));
        EXPECT_DOUBLE_EQ(GenericPaddings::byIdiom(row.idiom), row.byIdiom);
        EXPECT_DOUBLE_EQ(GenericPaddings::large(row.idiom), row.large);
        EXPECT_DOUBLE_EQ(BasicFieldWithInfoPopupLayout::paddingHorizontalContent(row.idiom), row.popupPadding);
        EXPECT_DOUBLE_EQ(BasicFieldWithInfoPopupLayout::contentPadding(row.idiom), row.contentPadding);
        EXPECT_EQ(BasicFieldWithInfoPopupLayout::frame(row.idiom), row.frame);
    }
    // The running device is the desktop.
    EXPECT_DOUBLE_EQ(GenericPaddings::byIdiom(), 16);
    // The overloads without an argument must agree with the mac row above: 16 by idiom and 32 for
    // large.
    EXPECT_DOUBLE_EQ(GenericPaddings::large(), 32);
}

TEST(LayoutsTest, ASectionInAnUnboundedParentIsItsChildrenTheTwoGapsAndTheSpacer)
{
    // The sum is 196: children of 40 and 100, a gap of 24 after each, and 8 for the spacer.
    EXPECT_DOUBLE_EQ(CustomSection::unboundedHeight(40, 100), 40 + 24 + 100 + 24 + 8);
}

TEST(LayoutsTest, NamedColoursAreLookedUpOnceAndStravaResolvesWhenDrawn)
{
    // Compares addresses, not colours: both calls must return a reference to the same stored
    // object, so a version that returns a new colour each time would not pass.
    EXPECT_EQ(&ColorVexlo::primary(), &ColorVexlo::primary());
    EXPECT_EQ(ColorVexlo::primary(),
              VexloDezedozUI::ColorCatalogue::darkTheme().color(VexloDezedozUI::Palette::primary));
    EXPECT_EQ(ColorVexlo::error(), VexloDezedozUI::ColorCatalogue::darkTheme().color(VexloDezedozUI::Palette::error));
    // Unlike the colours above, this one needs a theme passed to resolve before it has components;
    // in the dark theme it must be fully opaque.
    EXPECT_EQ(ColorVexlo::strava().resolve(VexloDezedozUI::ColorCatalogue::darkTheme()).alpha, 255);
}

TEST(LayoutsTest, WithoutAScreenTheFrameIsZero)
{
    // No application, so no screen: the zero rectangle, and no failure.
    ASSERT_EQ(QCoreApplication::instance(), nullptr);
    EXPECT_EQ(Screen::frame(), QRectF());
}

} // namespace
} // namespace VexloComponents
