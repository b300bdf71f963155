#include "EditButton.h"

namespace VexloComponents {

using VexloDezedozUI::ColorRef;
using VexloDezedozUI::NamedFont;
using VexloDezedozUI::UserInterfaceIdiom;
using VexloDezedozUI::VexloButtonStyle;

EditButton::Size EditButton::size(UserInterfaceIdiom idiom)
{
    switch (idiom) {
    case UserInterfaceIdiom::tv:
        return {200, 56, NamedFont::bodyM};
    case UserInterfaceIdiom::phone:
        return {132, 32, NamedFont::bodyM};
    case UserInterfaceIdiom::watch:
        return {64, 24, NamedFont::bodyXS};
    case UserInterfaceIdiom::mac:
    case UserInterfaceIdiom::carPlay:
    case UserInterfaceIdiom::pad:
        break;
    }
    return {200, 32, NamedFont::bodyM};
}

VexloButtonStyle EditButton::style(bool isEditing, UserInterfaceIdiom idiom)
{
    const auto font = VexloDezedozUI::namedFont(size(idiom).font);
    return isEditing ? VexloButtonStyle::solid(ColorRef::white(), ColorRef::black(), font)
                     : VexloButtonStyle::outline(ColorRef::white(), ColorRef::white(), font);
}

} // namespace VexloComponents
