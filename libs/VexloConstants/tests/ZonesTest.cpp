/*
 * Pins the zone table, the raw-value conversion, the clamped lookups and the gauge scaling to
 * written-out numbers. The expected values are spelled out rather than computed, so a changed
 * bound shows up in its derived offsets and width too.
 */
#include <gtest/gtest.h>

#include "VexloConstants/Zones.h"

namespace VexloConstants {
namespace {

TEST(ZonesTest, TableOfTheTenZones)
{
    // For z4 the derived columns follow as 150 - 91 = 59, 150 - 105 = 45 and 105 - 91 = 14; pulse
    // rows subtract from 100 instead.
    const struct {
        Zones zone;
        int number, min, max, minDraw, maxDraw, dif;
        std::uint32_t rgba;
    } rows[] = {
        {Zones::z1, 1, 30, 55, 120, 95, 25, 0x8c8c8cff}, {Zones::z2, 2, 56, 75, 94, 75, 19, 0x31aed3ff},
        {Zones::z3, 3, 76, 90, 74, 60, 14, 0x19ab66ff},  {Zones::z4, 4, 91, 105, 59, 45, 14, 0xf9a431ff},
        {Zones::z5, 5, 106, 150, 44, 0, 44, 0xec4147ff}, {Zones::z1P, 1, 50, 59, 50, 41, 9, 0x8c8c8cff},
        {Zones::z2P, 2, 60, 69, 40, 31, 9, 0x31aed3ff},  {Zones::z3P, 3, 70, 79, 30, 21, 9, 0x19ab66ff},
        {Zones::z4P, 4, 80, 89, 20, 11, 9, 0xf9a431ff},  {Zones::z5P, 5, 90, 100, 10, 0, 10, 0xec4147ff},
    };
    // Counts along with the rows, so they must be listed in Case order.
    int rawValue = 0;
    for (const auto& r : rows) {
        // Adds the raw value to a failure message, which otherwise would not tell which row
        // failed.
        SCOPED_TRACE(rawValue);
        EXPECT_EQ(r.zone.rawValue(), rawValue);
        EXPECT_EQ(Zones::allCases()[static_cast<std::size_t>(rawValue)], r.zone);
        EXPECT_EQ(Zones::fromRawValue(rawValue), r.zone);
        EXPECT_EQ(r.zone.number(), r.number);
        EXPECT_EQ(r.zone.min(), r.min);
        EXPECT_EQ(r.zone.max(), r.max);
        EXPECT_EQ(r.zone.minDraw(), r.minDraw);
        EXPECT_EQ(r.zone.maxDraw(), r.maxDraw);
        EXPECT_EQ(r.zone.dif(), r.dif);
        EXPECT_EQ(r.zone.color(), Color::rgbaValue(r.rgba));
        ++rawValue;
    }
}

TEST(ZonesTest, RawValuesOutsideTheTableGiveNoZone)
{
    // 10 and -1 are the nearest values outside the range, and 9 is the last one inside.
    EXPECT_FALSE(Zones::fromRawValue(10).has_value());
    EXPECT_FALSE(Zones::fromRawValue(-1).has_value());
    EXPECT_EQ(Zones::fromRawValue(9), Zones::z5P);
}

TEST(ZonesTest, ListsAndIndexedZonesAreClamped)
{
    EXPECT_EQ(Zones::powerZones(), (std::vector<Zones>{Zones::z1, Zones::z2, Zones::z3, Zones::z4, Zones::z5}));
    EXPECT_EQ(Zones::pulseZones(), (std::vector<Zones>{Zones::z1P, Zones::z2P, Zones::z3P, Zones::z4P, Zones::z5P}));
    // A pulse zone asked for power zones as well shows that the receiver's own value is ignored.
    const Zones any = Zones::z3P;
    const struct {
        int index;
        Zones power, pulse;
    } cases[] = {{-3, Zones::z1, Zones::z1P},
                 {0, Zones::z1, Zones::z1P},
                 {2, Zones::z3, Zones::z3P},
                 {4, Zones::z5, Zones::z5P},
                 {7, Zones::z5, Zones::z5P}};
    // Indexes below 0 land on the first zone of the kind and those above 4 on the fifth.
    for (const auto& c : cases) {
        EXPECT_EQ(any.powerZoneWithIndex(c.index), c.power) << c.index;
        EXPECT_EQ(any.pulseZoneWithIndex(c.index), c.pulse) << c.index;
    }
}

TEST(ZonesTest, ScaleConvertsPercentPointsIntoDrawingUnits)
{
    EXPECT_EQ(Zones::scale(true), 120);
    EXPECT_EQ(Zones::scale(false), 50);
    // 240 * 30 / 120 = 60 for power; the pulse line below gives 100 * 25 / 50 = 50.
    EXPECT_DOUBLE_EQ(Zones::scale(true, 240.0, 30.0), 60.0);
    EXPECT_DOUBLE_EQ(Zones::scale(false, 100.0, 25.0), 50.0);
}

} // namespace
} // namespace VexloConstants
