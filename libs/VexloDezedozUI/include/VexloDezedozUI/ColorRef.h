#pragma once

#include <string>
#include <variant>

#include "VexloDezedozUI/ColorTheme.h"
#include "VexloDezedozUI/VexloDezedozUIExport.h"

namespace VexloDezedozUI {

/// A colour as the kit's looks name it: a theme asset name or a literal colour, with an opacity
/// factor applied on top of the colour's own alpha (white x 0.65 x 0.01 is white at 0.0065).
/// Thread contract: a plain value.
struct VEXLODEZEDOZUI_EXPORT ColorRef {
    std::variant<std::string, Rgba> base;
    double opacity = 1.0;

    [[nodiscard]] static ColorRef asset(std::string name) { return {std::move(name), 1.0}; }
    [[nodiscard]] static ColorRef asset(Palette palette) { return {std::string(rawValue(palette)), 1.0}; }
    [[nodiscard]] static ColorRef literal(Rgba rgba) { return {rgba, 1.0}; }
    [[nodiscard]] static ColorRef white() { return literal({255, 255, 255, 255}); }
    [[nodiscard]] static ColorRef black() { return literal({0, 0, 0, 255}); }
    [[nodiscard]] static ColorRef clear() { return literal({0, 0, 0, 0}); }

    /// The same colour with its opacity multiplied by `factor`.
    [[nodiscard]] ColorRef times(double factor) const { return {base, opacity * factor}; }

    /// The colour resolved against a catalogue; an unknown asset name resolves to clear.
    [[nodiscard]] Rgba resolve(const ColorCatalogue& catalogue) const;

    friend bool operator==(const ColorRef&, const ColorRef&) = default;
};

} // namespace VexloDezedozUI
