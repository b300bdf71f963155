/*
 * Checks colour unpacking, the zone colour fallback and the palette against literal packed values.
 * The palette test also ties the three ways of getting a named colour to each other.
 */
#include <gtest/gtest.h>

#include "VexloConstants/ColorName.h"
#include "VexloConstants/UserLogoutNotification.h"

namespace VexloConstants {
namespace {

TEST(ColorTest, RgbaValueUnpacksRedGreenBlueOpacity)
{
    const Color color = Color::rgbaValue(0x31aed3ffU);
    EXPECT_DOUBLE_EQ(color.red, 49.0 / 255.0);
    EXPECT_DOUBLE_EQ(color.green, 174.0 / 255.0);
    EXPECT_DOUBLE_EQ(color.blue, 211.0 / 255.0);
    EXPECT_DOUBLE_EQ(color.opacity, 1.0);
    // An opacity below full shows that the lowest byte is really read.
    EXPECT_DOUBLE_EQ(Color::rgbaValue(0x00000080U).opacity, 128.0 / 255.0);
}

TEST(ColorTest, HexadecimalIgnoresHighBitsAndKeepsAlpha)
{
    // The 0x7F above the low 24 bits must not leak into red, and alpha is passed through without
    // scaling.
    const Color color = Color::hexadecimal(0x7F31AED3, 0.25);
    // Exact equality holds because both sides divide the same whole numbers by 255.
    EXPECT_EQ(color, (Color{49.0 / 255.0, 174.0 / 255.0, 211.0 / 255.0, 0.25}));
}

TEST(ColorTest, ColorZoneCountsFromZeroAndFallsBackToZoneFive)
{
    // The receiver's own channels play no part in colorZone, so a default colour will do.
    const Color any{};
    const Color red = Color::rgbaValue(0xec4147ffU);
    EXPECT_EQ(any.colorZone(0), Color::rgbaValue(0x8c8c8cffU));
    EXPECT_EQ(any.colorZone(4), red);
    EXPECT_EQ(any.colorZone(5), red);
    EXPECT_EQ(any.colorZone(-1), red);
}

TEST(ColorTest, NamedColoursUseTheirPackedValues)
{
    EXPECT_EQ(rgbaValue(ColorName::Vexlo_custom_gray), 0xefeff4ffU);
    EXPECT_EQ(rgbaValue(ColorName::Vexlo_GreenAuto), 0x7ed321ffU);
    EXPECT_EQ(rgbaValue(ColorName::level_professional), 0x589f24ffU);
    // A new palette entry needs this count, the array and the switch in rgbaValue changed
    // together.
    EXPECT_EQ(allColorNames.size(), 17U);
    for (const auto name : allColorNames) {
        EXPECT_EQ(Color::named(name), Color::rgbaValue(rgbaValue(name)));
        EXPECT_EQ(color(name), Color::named(name));
        EXPECT_EQ(rgbaValue(name) & 0xFFU, 0xFFU); // the whole palette is opaque
    }
    EXPECT_EQ(userLogoutNotification, "userLogoutNotification");
}

} // namespace
} // namespace VexloConstants
