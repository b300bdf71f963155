/*
 * Turns packed integers, palette names and zone indexes into Color values. Names go through the
 * palette's rgbaValue, zone indexes through Zones, and both end in the same byte unpacking.
 */
#include "VexloConstants/Color.h"

#include "VexloConstants/ColorName.h"
#include "VexloConstants/Zones.h"

namespace VexloConstants {

namespace {

constexpr double channel(std::uint64_t value, int shift)
{
    // The mask drops everything above the wanted byte, so 0x31aed3ff shifted by 16 gives 0xae, 174
    // / 255.
    return static_cast<double>((value >> shift) & 0xFFU) / 255.0;
}

} // namespace

Color Color::rgbaValue(std::uint32_t rgba) noexcept
{
    return {channel(rgba, 24), channel(rgba, 16), channel(rgba, 8), channel(rgba, 0)};
}

Color Color::hexadecimal(std::int64_t rgb, double alpha) noexcept
{
    const auto bits = static_cast<std::uint64_t>(rgb);
    return {channel(bits, 16), channel(bits, 8), channel(bits, 0), alpha};
}

Color Color::named(ColorName name) noexcept
{
    return rgbaValue(VexloConstants::rgbaValue(name));
}

Color Color::colorZone(int zone) const noexcept
{
    if (zone < 0 || zone > 4) {
        return Zones(Zones::z5).color();
    }
    return Zones::allCases()[static_cast<std::size_t>(zone)].color();
}

} // namespace VexloConstants
