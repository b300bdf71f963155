/*
 * Describes a button's look as data: a kind, plus the selection, colours and font that some kinds
 * carry. The factories set these values, and the getters then choose font, text, background and
 * border by switching on the kind. Text and background each have a highlighted getter, while the
 * border has none. A new kind has to be added to each colour switch, or it ends at the fallback
 * below it.
 */
#include "VexloDezedozUI/VexloButtonStyle.h"

namespace VexloDezedozUI {
namespace {

ColorRef theme(Palette palette)
{
    return ColorRef::asset(palette);
}

} // namespace

VexloButtonStyle VexloButtonStyle::filter(bool isSelected)
{
    // Only the filter kind reads the selection, and its colours come from the theme, so no colour
    // is taken here.
    VexloButtonStyle style(Kind::filter);
    style.m_isSelected = isSelected;
    return style;
}

// The given colour serves as border and, weakened, as background; contentColor is used for the
// text in both the normal and the highlighted state.
VexloButtonStyle VexloButtonStyle::outline(ColorRef color, ColorRef contentColor, FontSpec textFont)
{
    VexloButtonStyle style(Kind::outline);
    style.m_color = std::move(color);
    style.m_contentColor = std::move(contentColor);
    style.m_textFont = textFont;
    return style;
}

// Stores the same values as outline, but the getters use the colour as the full background and
// leave the border clear.
VexloButtonStyle VexloButtonStyle::solid(ColorRef color, ColorRef contentColor, FontSpec textFont)
{
    VexloButtonStyle style(Kind::solid);
    style.m_color = std::move(color);
    style.m_contentColor = std::move(contentColor);
    style.m_textFont = textFont;
    return style;
}

// Meant for kinds whose look is fixed by the switches; the selection, colours and font keep their
// initial values.
VexloButtonStyle VexloButtonStyle::plain(Kind kind)
{
    return VexloButtonStyle(kind);
}

FontSpec VexloButtonStyle::textFont() const
{
    switch (m_kind) {
    case Kind::filter:
        return namedFont(NamedFont::bodyL);
    case Kind::outline:
    case Kind::solid:
        return m_textFont;
    // Covers the kinds with fixed colours, and a new kind lands here too without a warning about a
    // missing case.
    default:
        return grotesk(20);
    }
}

ColorRef VexloButtonStyle::textColor() const
{
    switch (m_kind) {
    case Kind::filter:
        // An unselected filter uses white at factor 0.65, the same value as its border, so text
        // and outline dim together.
        return m_isSelected ? ColorRef::white() : ColorRef::white().times(0.65);
    case Kind::outline:
    case Kind::solid:
        return m_contentColor;
    case Kind::primary:
    case Kind::tertiary:
    case Kind::outlineBlack:
        return theme(Palette::secondary);
    case Kind::secondary:
    case Kind::outlineWhite:
    case Kind::outlineRed:
        return ColorRef::white();
    case Kind::outlinePrimary:
        return theme(Palette::primary);
    }
    // Reached only by a value outside the listed cases; the switch has no default, so compilers
    // can warn when a kind is left out.
    return ColorRef::white();
}

ColorRef VexloButtonStyle::textColorHighlighted() const
{
    switch (m_kind) {
    case Kind::filter:
    case Kind::secondary:
    // Goes with the highlighted background: outlineBlack fills with the full secondary colour, so
    // its text changes from secondary to primary to stay readable.
    case Kind::outlineBlack:
    case Kind::outlinePrimary:
        return theme(Palette::primary);
    case Kind::outline:
    case Kind::solid:
        return m_contentColor;
    case Kind::primary:
    case Kind::tertiary:
    case Kind::outlineWhite:
        return theme(Palette::secondary);
    case Kind::outlineRed:
        return theme(Palette::error);
    }
    return ColorRef::white();
}

ColorRef VexloButtonStyle::backgroundColor() const
{
    switch (m_kind) {
    case Kind::filter:
        // The unselected fill starts from the same dimmed white as text and border and then
        // applies 0.01, leaving the border to carry the shape.
        return m_isSelected ? theme(Palette::primary).times(0.01) : ColorRef::white().times(0.65).times(0.01);
    case Kind::outline:
        return m_color.times(0.01);
    case Kind::solid:
        return m_color;
    case Kind::primary:
        return theme(Palette::primary);
    case Kind::secondary:
        return theme(Palette::secondary);
    case Kind::tertiary:
        return ColorRef::white();
    case Kind::outlineBlack:
        return theme(Palette::secondary).times(0.1);
    case Kind::outlineWhite:
        return ColorRef::white().times(0.1);
    case Kind::outlineRed:
        return theme(Palette::error).times(0.01);
    case Kind::outlinePrimary:
        return theme(Palette::primary).times(0.1);
    }
    return ColorRef::clear();
}

ColorRef VexloButtonStyle::backgroundColorHighlighted() const
{
    switch (m_kind) {
    case Kind::filter:
        return theme(Palette::primary).times(0.3);
    case Kind::outline:
    case Kind::solid:
        // For solid, highlighting weakens the background from the full colour to factor 0.3; for
        // outline it strengthens it from 0.01 to 0.3.
        return m_color.times(0.3);
    case Kind::primary:
        return theme(Palette::primary80);
    case Kind::secondary:
        return theme(Palette::secondary60);
    case Kind::tertiary:
        return theme(Palette::secondary40);
    case Kind::outlineBlack:
        return theme(Palette::secondary);
    case Kind::outlineWhite:
        return theme(Palette::secondary20);
    case Kind::outlineRed:
        return theme(Palette::error).times(0.3);
    case Kind::outlinePrimary:
        return theme(Palette::primary).times(0.3);
    }
    return ColorRef::clear();
}

// Kinds with a filled background return a clear border, while the filter and outline kinds use the
// colour their look is built on.
ColorRef VexloButtonStyle::borderColor() const
{
    switch (m_kind) {
    case Kind::filter:
        return m_isSelected ? theme(Palette::primary) : ColorRef::white().times(0.65);
    case Kind::outline:
        return m_color;
    case Kind::solid:
    case Kind::primary:
    case Kind::secondary:
    case Kind::tertiary:
        return ColorRef::clear();
    case Kind::outlineBlack:
        return theme(Palette::secondary);
    case Kind::outlineWhite:
        return ColorRef::white();
    case Kind::outlineRed:
        return theme(Palette::error);
    case Kind::outlinePrimary:
        return theme(Palette::primary);
    }
    return ColorRef::clear();
}

} // namespace VexloDezedozUI
