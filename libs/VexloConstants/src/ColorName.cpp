/*
 * Holds the palette as a switch from name to packed RGBA, and builds Color values from it through
 * Color::rgbaValue.
 */
#include "VexloConstants/ColorName.h"

namespace VexloConstants {

std::uint32_t rgbaValue(ColorName name) noexcept
{
    switch (name) {
    case ColorName::Vexlo_custom_gray:
        return 0xefeff4ffU;
    case ColorName::Vexlo_dark_gray:
        return 0x4a4a4affU;
    case ColorName::Vexlo_gray:
        return 0x8e8e93ffU;
    case ColorName::Vexlo_light_gray_2:
        return 0xd1d1d6ffU;
    case ColorName::Vexlo_light_gray:
        return 0xe5e5eaffU;
    case ColorName::Vexlo_red_warning:
        return 0xff3951ffU;
    case ColorName::Vexlo_yellow:
        return 0xffff00ffU;
    // The z1 to z5 values are repeated in the zone table of Zones.cpp, which does not read them
    // from here, so change both together.
    case ColorName::z1:
        return 0x8c8c8cffU;
    case ColorName::z2:
        return 0x31aed3ffU;
    case ColorName::z3:
        return 0x19ab66ffU;
    case ColorName::z4:
        return 0xf9a431ffU;
    case ColorName::z5:
        return 0xec4147ffU;
    case ColorName::Vexlo_GreenAuto:
        return 0x7ed321ffU;
    case ColorName::level_active:
        return 0xf91f18ffU;
    case ColorName::level_amateur:
        return 0xe5ae06ffU;
    case ColorName::level_elite:
        return 0x0e4ddcffU;
    case ColorName::level_professional:
        return 0x589f24ffU;
    }
    // Reached only by a value cast from outside the enumerators; 0 unpacks to fully transparent
    // black.
    return 0;
}

Color color(ColorName name) noexcept
{
    return Color::rgbaValue(rgbaValue(name));
}

} // namespace VexloConstants
