#include "ComponentStyles.h"

#include "BasicFieldWithInfoPopupLayout.h"
#include "CheckLabelStyle.h"
#include "ColorVexlo.h"
#include "Components/CustomFullScreen.h"
#include "CustomSection.h"
#include "EditButton.h"
#include "GenericPaddings.h"
#include "LongPressButtonType1.h"
#include "OutlineStyle.h"
#include "Screen.h"
#include "VexloDezedozUI/ColorTheme.h"

namespace VexloComponents {
namespace {

constexpr auto kIdiom = VexloDezedozUI::getDevice();

QColor toColor(const VexloDezedozUI::ColorRef& color)
{
    const auto rgba = color.resolve(VexloDezedozUI::ColorCatalogue::darkTheme());
    return {rgba.red, rgba.green, rgba.blue, rgba.alpha};
}

} // namespace

double ComponentStyles::editButtonWidth()
{
    return EditButton::size(kIdiom).width;
}

double ComponentStyles::editButtonHeight()
{
    return EditButton::size(kIdiom).height;
}

QString ComponentStyles::editButtonFont()
{
    const auto name = VexloDezedozUI::fontName(EditButton::size(kIdiom).font);
    return QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
}

QString ComponentStyles::editButtonTitleKey(bool isEditing, const QString& secondText)
{
    return isEditing ? secondText : QString::fromUtf8(EditButton::viewingKey.data());
}

bool ComponentStyles::editButtonIsSolid(bool isEditing)
{
    return EditButton::style(isEditing, kIdiom).kind() == VexloDezedozUI::VexloButtonStyle::Kind::solid;
}

QColor ComponentStyles::editButtonColor(bool isEditing)
{
    // The look's own colour: the solid fill, or the outline's border.
    const auto style = EditButton::style(isEditing, kIdiom);
    return toColor(editButtonIsSolid(isEditing) ? style.backgroundColor() : style.borderColor());
}

QColor ComponentStyles::editButtonContentColor(bool isEditing)
{
    return toColor(EditButton::style(isEditing, kIdiom).textColor());
}

double ComponentStyles::outlineHeight()
{
    return OutlineStyle::height;
}

double ComponentStyles::outlineLineWidth()
{
    return OutlineStyle::lineWidth;
}

double ComponentStyles::outlineButtonRadius()
{
    return OutlineStyle::buttonRadius(kIdiom);
}

double ComponentStyles::toolbarItemLabelSide()
{
    return PrimaryOutlineButtonToolbarItem::labelSide;
}

double ComponentStyles::menuToolbarItemSide()
{
    return VEXLOMenuToolbarItemStyle::side;
}

QColor ComponentStyles::primaryButtonOutlineColor(bool isSelected)
{
    return toColor(PrimaryButtonOutline::outline(isSelected, kIdiom).strokeColor);
}

QColor ComponentStyles::toolbarItemColor(bool selected)
{
    return toColor(PrimaryOutlineButtonToolbarItem::outline(selected, kIdiom).strokeColor);
}

bool ComponentStyles::showsCheckmark()
{
    return CheckLabelStyle::showsCheckmark(kIdiom);
}

double ComponentStyles::checkLabelSpacing()
{
    return CheckLabelStyle::spacing;
}

double ComponentStyles::checkLabelIconPointSize()
{
    return CheckLabelStyle::iconPointSize;
}

double ComponentStyles::checkmarkOpacity(bool isChecked)
{
    return CheckLabelStyle::checkmarkOpacity(isChecked);
}

QColor ComponentStyles::checkLabelColor(bool isChecked)
{
    return toColor(CheckLabelStyle::foregroundColor(isChecked));
}

double ComponentStyles::longPressWidth()
{
    return LongPressButtonType1::width;
}

double ComponentStyles::longPressHeight()
{
    return LongPressButtonType1::height;
}

double ComponentStyles::longPressMaximumDistance()
{
    return LongPressButtonType1::maximumDistance;
}

int ComponentStyles::longPressAnimationMs()
{
    return LongPressButtonType1::pulseAnimationMs;
}

QColor ComponentStyles::longPressTextColor(bool isPulse)
{
    return toColor(LongPressButtonType1::textColor(isPulse));
}

QColor ComponentStyles::longPressFillColor(bool isPulse)
{
    return toColor(LongPressButtonType1::fillColor(isPulse));
}

double ComponentStyles::popupPaddingHorizontalContent()
{
    return BasicFieldWithInfoPopupLayout::paddingHorizontalContent(kIdiom);
}

double ComponentStyles::popupContentPadding()
{
    return BasicFieldWithInfoPopupLayout::contentPadding(kIdiom);
}

bool ComponentStyles::popupHasFixedSize()
{
    return BasicFieldWithInfoPopupLayout::frame(kIdiom).has_value();
}

double ComponentStyles::popupWidth()
{
    return BasicFieldWithInfoPopupLayout::frame(kIdiom).value_or(BasicFieldWithInfoPopupLayout::Size{0, 0}).width;
}

double ComponentStyles::popupHeight()
{
    return BasicFieldWithInfoPopupLayout::frame(kIdiom).value_or(BasicFieldWithInfoPopupLayout::Size{0, 0}).height;
}

double ComponentStyles::sectionSpacing()
{
    return CustomSection::spacing;
}

int ComponentStyles::sectionTitleMaximumLines()
{
    return CustomSection::titleMaximumLines;
}

double ComponentStyles::sectionSpacerMinimumLength()
{
    return CustomSection::spacerMinimumLength;
}

double ComponentStyles::paddingByIdiom()
{
    return GenericPaddings::byIdiom();
}

double ComponentStyles::paddingLarge()
{
    return GenericPaddings::large();
}

QColor ComponentStyles::strava()
{
    return toColor(ColorVexlo::strava());
}

QRectF ComponentStyles::screenFrame()
{
    return Screen::frame();
}

double ComponentStyles::fullScreenMinimumWidth()
{
    return CustomFullScreen::minimumWidth;
}

double ComponentStyles::fullScreenMinimumHeight()
{
    return CustomFullScreen::minimumHeight;
}

double ComponentStyles::fullScreenIdealWidth()
{
    return CustomFullScreen::idealWidth;
}

double ComponentStyles::fullScreenIdealHeight()
{
    return CustomFullScreen::idealHeight;
}

} // namespace VexloComponents
