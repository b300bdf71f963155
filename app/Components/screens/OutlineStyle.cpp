/*
 * Builds the looks of two outline buttons from a selected flag and the idiom: one colour, the
 * primary at reduced strength while selected, serves both content and border, so the two fade
 * together.
 */
#include "OutlineStyle.h"

namespace VexloComponents {

using VexloDezedozUI::ColorRef;
using VexloDezedozUI::Palette;
using VexloDezedozUI::UserInterfaceIdiom;

OutlineStyle PrimaryButtonOutline::outline(bool isSelected, UserInterfaceIdiom idiom)
{
    const auto color = ColorRef::asset(Palette::primary).times(isSelected ? 0.7 : 1.0);
    return {color, color, OutlineStyle::buttonRadius(idiom), 0};
}

OutlineStyle PrimaryOutlineButtonToolbarItem::outline(bool selected, UserInterfaceIdiom idiom)
{
    const auto color = ColorRef::asset(Palette::primary).times(selected ? 0.4 : 1.0);
    return {color, color, OutlineStyle::buttonRadius(idiom), 0};
}

} // namespace VexloComponents
