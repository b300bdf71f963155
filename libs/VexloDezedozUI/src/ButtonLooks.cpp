#include "ButtonLooks.h"

#include "QtConversions.h"

using namespace VexloDezedozUI;

namespace {

QString kindName(VexloButtonStyle::Kind kind)
{
    switch (kind) {
    case VexloButtonStyle::Kind::filter:
        return QStringLiteral("filter");
    case VexloButtonStyle::Kind::outline:
        return QStringLiteral("outline");
    case VexloButtonStyle::Kind::solid:
        return QStringLiteral("solid");
    case VexloButtonStyle::Kind::primary:
        return QStringLiteral("primary");
    case VexloButtonStyle::Kind::secondary:
        return QStringLiteral("secondary");
    case VexloButtonStyle::Kind::tertiary:
        return QStringLiteral("tertiary");
    case VexloButtonStyle::Kind::outlineBlack:
        return QStringLiteral("outlineBlack");
    case VexloButtonStyle::Kind::outlineWhite:
        return QStringLiteral("outlineWhite");
    case VexloButtonStyle::Kind::outlineRed:
        return QStringLiteral("outlineRed");
    case VexloButtonStyle::Kind::outlinePrimary:
        return QStringLiteral("outlinePrimary");
    }
    return {};
}

} // namespace

VexloButtonLook::VexloButtonLook() : VexloButtonLook(VexloButtonStyle::plain(VexloButtonStyle::Kind::primary)) {}

VexloButtonLook::VexloButtonLook(const VexloButtonStyle& style)
    : m_kind(kindName(style.kind())), m_isSelected(style.isSelected()),
      m_backgroundColor(detail::toQColor(style.backgroundColor())),
      m_backgroundColorHighlighted(detail::toQColor(style.backgroundColorHighlighted())),
      m_borderColor(detail::toQColor(style.borderColor())), m_textColor(detail::toQColor(style.textColor())),
      m_textColorHighlighted(detail::toQColor(style.textColorHighlighted())),
      m_textFont(detail::toQFont(style.textFont()))
{}

ButtonLooks::ButtonLooks(QObject* parent) : QObject(parent) {}

VexloButtonLook ButtonLooks::primary() const
{
    return VexloButtonLook(VexloButtonStyle::plain(VexloButtonStyle::Kind::primary));
}
VexloButtonLook ButtonLooks::secondary() const
{
    return VexloButtonLook(VexloButtonStyle::plain(VexloButtonStyle::Kind::secondary));
}
VexloButtonLook ButtonLooks::tertiary() const
{
    return VexloButtonLook(VexloButtonStyle::plain(VexloButtonStyle::Kind::tertiary));
}
VexloButtonLook ButtonLooks::outlineBlack() const
{
    return VexloButtonLook(VexloButtonStyle::plain(VexloButtonStyle::Kind::outlineBlack));
}
VexloButtonLook ButtonLooks::outlineWhite() const
{
    return VexloButtonLook(VexloButtonStyle::plain(VexloButtonStyle::Kind::outlineWhite));
}
VexloButtonLook ButtonLooks::outlineRed() const
{
    return VexloButtonLook(VexloButtonStyle::plain(VexloButtonStyle::Kind::outlineRed));
}
VexloButtonLook ButtonLooks::outlinePrimary() const
{
    return VexloButtonLook(VexloButtonStyle::plain(VexloButtonStyle::Kind::outlinePrimary));
}

VexloButtonLook ButtonLooks::filter(bool isSelected) const
{
    return VexloButtonLook(VexloButtonStyle::filter(isSelected));
}

VexloButtonLook ButtonLooks::outline(const QColor& color, const QColor& contentColor, const QFont& textFont) const
{
    VexloButtonLook look(VexloButtonStyle::outline(ColorRef::literal(detail::toRgba(color)),
                                                   ColorRef::literal(detail::toRgba(contentColor)), FontSpec{}));
    look.setTextFont(textFont);
    return look;
}

VexloButtonLook ButtonLooks::solid(const QColor& color, const QColor& contentColor, const QFont& textFont) const
{
    VexloButtonLook look(VexloButtonStyle::solid(ColorRef::literal(detail::toRgba(color)),
                                                 ColorRef::literal(detail::toRgba(contentColor)), FontSpec{}));
    look.setTextFont(textFont);
    return look;
}

VexloButtonLook ButtonLooks::solidStyle(const QColor& color, const QColor& contentColor) const
{
    return solid(color, contentColor, detail::toQFont(namedFont(NamedFont::bodyL)));
}
