#include "Fonts.h"

#include "QtConversions.h"
#include "VexloDezedozUI/FontScale.h"

using namespace VexloDezedozUI;

Fonts::Fonts(QObject* parent) : QObject(parent)
{
    detail::ensureFontsRegistered();
}

QFont Fonts::named(int index)
{
    return detail::toQFont(namedFont(static_cast<NamedFont>(index)));
}

QString Fonts::family() const
{
    return detail::ensureFontsRegistered();
}

QFont Fonts::gothic(double size) const
{
    return detail::toQFont(VexloDezedozUI::gothic(size));
}

QFont Fonts::grotesk(double size) const
{
    return detail::toQFont(VexloDezedozUI::grotesk(size));
}

QFont Fonts::textStyle(int style) const
{
    if (style < BodyXS || style > HeadingXXL) {
        return bodyM();
    }
    return detail::toQFont(namedFont(textStyleFont(static_cast<VexloDezedozUI::TextStyle>(style))));
}
