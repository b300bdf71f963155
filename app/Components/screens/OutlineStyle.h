#pragma once

#include "VexloDezedozUI/ColorRef.h"
#include "VexloDezedozUI/UserInterfaceIdiom.h"

namespace VexloComponents {

/// The outlined box that the app's outline buttons draw: content in `foregroundColor`, 32 points
/// high and clipped to `radius`, `horizontalPadding` on each side, inside a 2-point border of
/// `strokeColor` with corners of `radius`. Thread contract: a plain value.
struct OutlineStyle {
    static constexpr double height = 32;
    static constexpr double lineWidth = 2;

    VexloDezedozUI::ColorRef foregroundColor;
    VexloDezedozUI::ColorRef strokeColor;
    double radius = 8;
    double horizontalPadding = 0;

    /// The box's width around content `contentWidth` wide (the border encloses the padding).
    [[nodiscard]] double boxWidth(double contentWidth) const { return contentWidth + 2 * horizontalPadding; }

    /// The outline buttons' corner radius: 16 on the television idiom, 8 elsewhere.
    [[nodiscard]] static double buttonRadius(VexloDezedozUI::UserInterfaceIdiom idiom)
    {
        return idiom == VexloDezedozUI::UserInterfaceIdiom::tv ? 16 : 8;
    }

    friend bool operator==(const OutlineStyle&, const OutlineStyle&) = default;
};

/// The toggle drawn as an outline box in the primary colour: full colour while off, 70 % while on;
/// each activation flips the caller's flag. Thread contract: pure.
struct PrimaryButtonOutline {
    [[nodiscard]] static OutlineStyle outline(bool isSelected, VexloDezedozUI::UserInterfaceIdiom idiom);
};

/// The small square toolbar button: a 24 x 24 label in a 32-high outline box in the primary
/// colour, at 40 % while selected; the pressed state does not change the look. Thread contract: pure.
struct PrimaryOutlineButtonToolbarItem {
    static constexpr double labelSide = 24;
    [[nodiscard]] static OutlineStyle outline(bool selected, VexloDezedozUI::UserInterfaceIdiom idiom);
};

/// Toolbar menus in a fixed 32 x 32 frame. Thread contract: constants.
struct VEXLOMenuToolbarItemStyle {
    static constexpr double side = 32;
};

} // namespace VexloComponents
