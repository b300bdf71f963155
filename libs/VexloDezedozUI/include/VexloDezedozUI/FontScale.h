#pragma once

#include <cstdint>
#include <string_view>

#include "VexloDezedozUI/VexloDezedozUIExport.h"

namespace VexloDezedozUI {

/// The type scale as plain values; the QML layer turns them into fonts.
/// Thread contract: plain values and pure functions, usable from any thread.

/// The kit's two custom families and the platform's system family.
enum class FontFamily : std::uint8_t { gothic, grotesk, system };

/// Weights the kit uses (CSS-style numeric weights).
enum class FontWeight : std::uint16_t { regular = 400, semiBold = 600, heavy = 800 };

/// A font as the kit names it: family, point size and weight.
struct VEXLODEZEDOZUI_EXPORT FontSpec {
    FontFamily family = FontFamily::grotesk;
    double pointSize = 16;
    FontWeight weight = FontWeight::semiBold;
    friend bool operator==(const FontSpec&, const FontSpec&) = default;
};

/// The PostScript names the program must make available: "HKGothic-SemiBold" and "HKGrotesk-SemiBold".
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string_view postScriptName(FontFamily family);

/// The named fonts of the type scale, in one table.
enum class NamedFont : std::uint8_t {
    headingXXL,
    headingXL,
    headingL,
    headingM,
    headingS,
    headingXS,
    heading2XS,
    heading3XS,
    bodyXS,
    bodyS,
    bodyM,
    bodyL,
    bodyXL,
    gothicMegaBig,
    gothicXLTitle,
    gothicLargeTitle,
    gothicTitle,
    gothicHeadline,
    gothicHSubheadline,
    systemXLTitle,
    systemLargeTitle,
    systemTitle,
    systemHeadline,
    systemSubheadline,
};

/// The family, size and weight of a named font.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT FontSpec namedFont(NamedFont font);

/// The lowerCamelCase name of a named font ("headingXXL").
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::string_view fontName(NamedFont font);

/// A new gothic (heading) or grotesk (body) font at `size` points.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT FontSpec gothic(double size);
[[nodiscard]] VEXLODEZEDOZUI_EXPORT FontSpec grotesk(double size);

/// The text styles and the named font each one sets.
enum class TextStyle : std::uint8_t {
    BodyXS,
    BodyS,
    BodyM,
    BodyL,
    BodyXL,
    Heading3XS,
    Heading2XS,
    HeadingXS,
    HeadingS,
    HeadingM,
    HeadingL,
    HeadingXL,
    HeadingXXL,
};

[[nodiscard]] VEXLODEZEDOZUI_EXPORT NamedFont textStyleFont(TextStyle style);

} // namespace VexloDezedozUI
