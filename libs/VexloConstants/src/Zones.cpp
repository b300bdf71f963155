/*
 * Answers the questions about a training zone from one constant table indexed by the zone's raw
 * value. Bounds, number and colour are read from the row, while drawing offsets and width are
 * computed from the bounds.
 */
#include "VexloConstants/Zones.h"

#include <algorithm>
#include <cstdint>

namespace VexloConstants {

namespace {

struct ZoneRow {
    int number;
    int min;
    int max;
    std::uint32_t rgba;
};

// min and max in percent; the drawing offsets follow from the gauge top (150 or 100).
constexpr std::array<ZoneRow, 10> kRows{{
    {1, 30, 55, 0x8c8c8cffU},
    {2, 56, 75, 0x31aed3ffU},
    {3, 76, 90, 0x19ab66ffU},
    {4, 91, 105, 0xf9a431ffU},
    {5, 106, 150, 0xec4147ffU},
    {1, 50, 59, 0x8c8c8cffU},
    {2, 60, 69, 0x31aed3ffU},
    {3, 70, 79, 0x19ab66ffU},
    {4, 80, 89, 0xf9a431ffU},
    {5, 90, 100, 0xec4147ffU},
}};

constexpr const ZoneRow& row(Zones zone)
{
    // Rows must stay in Case order: z2P has raw value 6 and so reads the seventh row, 60 to 69.
    return kRows[static_cast<std::size_t>(zone.rawValue())];
}

constexpr int gaugeTop(Zones zone)
{
    // Equals the max of the kind's fifth zone, so maxDraw() is 0 there and offsets grow downwards:
    // z2 spans 150 - 75 = 75 to 150 - 56 = 94.
    return zone.isPowerZone() ? 150 : 100;
}

} // namespace

int Zones::number() const noexcept
{
    return row(*this).number;
}
int Zones::min() const noexcept
{
    return row(*this).min;
}
int Zones::max() const noexcept
{
    return row(*this).max;
}
int Zones::minDraw() const noexcept
{
    return gaugeTop(*this) - min();
}
int Zones::maxDraw() const noexcept
{
    return gaugeTop(*this) - max();
}
int Zones::dif() const noexcept
{
    return max() - min();
}
Color Zones::color() const noexcept
{
    return Color::rgbaValue(row(*this).rgba);
}

std::vector<Zones> Zones::powerZones()
{
    return {z1, z2, z3, z4, z5};
}
std::vector<Zones> Zones::pulseZones()
{
    return {z1P, z2P, z3P, z4P, z5P};
}

Zones Zones::powerZoneWithIndex(int index) const noexcept
{
    // Relies on consecutive Case values; index 7 clamps to 4 and gives z5.
    return static_cast<Case>(z1 + std::clamp(index, 0, 4));
}

Zones Zones::pulseZoneWithIndex(int index) const noexcept
{
    return static_cast<Case>(z1P + std::clamp(index, 0, 4));
}

} // namespace VexloConstants
