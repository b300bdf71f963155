#pragma once

#include <cstdint>
#include <string>
#include <utility>

namespace VexloComponents {

/// One of the UI kit's button looks (`VexloButtonStyle`), named as data so that the Qt-free
/// descriptions of this layer can carry it; the views turn it into the kit's look. Colours are
/// the kit's theme names ("zone5", "white"), the font a name of its type scale ("bodyL").
/// Thread contract: a plain value.
struct ButtonLookRef {
    enum class Kind : std::uint8_t {
        filter,
        outline,
        solid,
        primary,
        secondary,
        tertiary,
        outlineBlack,
        outlineWhite,
        outlineRed,
        outlinePrimary,
    };

    Kind kind = Kind::primary;
    /// For `filter`: whether it shows selected.
    bool isSelected = false;
    /// For `solid` and `outline`: the fill or border colour, the title's colour and its font.
    std::string color;
    std::string contentColor;
    std::string textFont;

    [[nodiscard]] static ButtonLookRef plain(Kind kind) { return ButtonLookRef{kind, false, {}, {}, {}}; }
    [[nodiscard]] static ButtonLookRef solid(std::string color, std::string contentColor, std::string textFont)
    {
        return ButtonLookRef{Kind::solid, false, std::move(color), std::move(contentColor), std::move(textFont)};
    }
    [[nodiscard]] static ButtonLookRef outline(std::string color, std::string contentColor, std::string textFont)
    {
        return ButtonLookRef{Kind::outline, false, std::move(color), std::move(contentColor), std::move(textFont)};
    }

    friend bool operator==(const ButtonLookRef&, const ButtonLookRef&) = default;
};

} // namespace VexloComponents
