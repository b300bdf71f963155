#pragma once

#include <cstdint>

#include "VexloConstants/VexloConstantsExport.h"

namespace VexloConstants {

enum class ColorName;

/// A colour in the sRGB space; every channel from 0 to 1. A plain value; any thread.
struct VEXLOCONSTANTS_EXPORT Color {
    double red = 0.0;
    double green = 0.0;
    double blue = 0.0;
    double opacity = 1.0;

    /// From a packed RGBA value, red in the most significant byte: 0x31aed3ff.
    [[nodiscard]] static Color rgbaValue(std::uint32_t rgba) noexcept;
    /// From a packed RGB value (bits above the low 24 ignored) and an opacity taken unchanged.
    [[nodiscard]] static Color hexadecimal(std::int64_t rgb, double alpha) noexcept;
    /// The colour of a named palette entry.
    [[nodiscard]] static Color named(ColorName name) noexcept;

    /// The colour of the zone at `zone`, counted from 0 (0 is zone 1); indexes other than
    /// 0 to 4 give the colour of zone 5. Does not depend on this colour.
    [[nodiscard]] Color colorZone(int zone) const noexcept;

    friend bool operator==(const Color&, const Color&) = default;
};

} // namespace VexloConstants
