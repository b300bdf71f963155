#pragma once

#include <array>
#include <cstdint>

#include "VexloConstants/Color.h"
#include "VexloConstants/VexloConstantsExport.h"

namespace VexloConstants {

/// The named colours of the palette.
enum class ColorName {
    Vexlo_custom_gray,
    Vexlo_dark_gray,
    Vexlo_gray,
    Vexlo_light_gray_2,
    Vexlo_light_gray,
    Vexlo_red_warning,
    Vexlo_yellow,
    z1,
    z2,
    z3,
    z4,
    z5,
    Vexlo_GreenAuto,
    level_active,
    level_amateur,
    level_elite,
    level_professional,
};

/// Every name, in declaration order.
inline constexpr std::array<ColorName, 17> allColorNames{
    ColorName::Vexlo_custom_gray,
    ColorName::Vexlo_dark_gray,
    ColorName::Vexlo_gray,
    ColorName::Vexlo_light_gray_2,
    ColorName::Vexlo_light_gray,
    ColorName::Vexlo_red_warning,
    ColorName::Vexlo_yellow,
    ColorName::z1,
    ColorName::z2,
    ColorName::z3,
    ColorName::z4,
    ColorName::z5,
    ColorName::Vexlo_GreenAuto,
    ColorName::level_active,
    ColorName::level_amateur,
    ColorName::level_elite,
    ColorName::level_professional,
};

/// The packed RGBA value of a name (red in the most significant byte).
[[nodiscard]] VEXLOCONSTANTS_EXPORT std::uint32_t rgbaValue(ColorName name) noexcept;

/// The colour of a name: `Color::rgbaValue(rgbaValue(name))`.
[[nodiscard]] VEXLOCONSTANTS_EXPORT Color color(ColorName name) noexcept;

} // namespace VexloConstants
