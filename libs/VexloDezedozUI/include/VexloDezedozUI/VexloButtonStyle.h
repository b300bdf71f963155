#pragma once

#include <cstdint>

#include "VexloDezedozUI/ColorRef.h"
#include "VexloDezedozUI/FontScale.h"
#include "VexloDezedozUI/VexloDezedozUIExport.h"

namespace VexloDezedozUI {

/// The ten looks of the kit's buttons. Each answers, from its case alone, the title font, the
/// title and background colours (normal and pressed) and the border colour.
/// Thread contract: a plain value.
class VEXLODEZEDOZUI_EXPORT VexloButtonStyle {
public:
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

    [[nodiscard]] static VexloButtonStyle filter(bool isSelected);
    /// Outlined in `color`, title in `contentColor` and `textFont`.
    [[nodiscard]] static VexloButtonStyle outline(ColorRef color, ColorRef contentColor, FontSpec textFont);
    /// Filled with `color`, title in `contentColor` and `textFont`.
    [[nodiscard]] static VexloButtonStyle solid(ColorRef color, ColorRef contentColor, FontSpec textFont);
    [[nodiscard]] static VexloButtonStyle plain(Kind kind);

    [[nodiscard]] Kind kind() const { return m_kind; }
    [[nodiscard]] bool isSelected() const { return m_isSelected; }

    [[nodiscard]] ColorRef backgroundColor() const;
    [[nodiscard]] ColorRef backgroundColorHighlighted() const;
    [[nodiscard]] ColorRef borderColor() const;
    [[nodiscard]] bool roundCornered() const { return true; }
    [[nodiscard]] ColorRef textColor() const;
    [[nodiscard]] ColorRef textColorHighlighted() const;
    [[nodiscard]] FontSpec textFont() const;

private:
    explicit VexloButtonStyle(Kind kind) : m_kind(kind) {}
    Kind m_kind;
    bool m_isSelected = false;
    ColorRef m_color = ColorRef::clear();
    ColorRef m_contentColor = ColorRef::clear();
    FontSpec m_textFont{};
};

} // namespace VexloDezedozUI
