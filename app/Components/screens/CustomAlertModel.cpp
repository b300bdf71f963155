#include "CustomAlertModel.h"

#include <QPointer>

#include "ThemeColor.h"

namespace VexloComponents {
namespace {

CustomAlertLook::Kind lookOf(ButtonLookRef::Kind kind)
{
    switch (kind) {
    case ButtonLookRef::Kind::filter:
        return CustomAlertLook::Filter;
    case ButtonLookRef::Kind::outline:
        return CustomAlertLook::Outline;
    case ButtonLookRef::Kind::solid:
        return CustomAlertLook::Solid;
    default:
        return CustomAlertLook::Named;
    }
}

/// The kit's look of a named kind; empty for the kinds made from colours.
QString lookName(ButtonLookRef::Kind kind)
{
    switch (kind) {
    case ButtonLookRef::Kind::filter:
    case ButtonLookRef::Kind::outline:
    case ButtonLookRef::Kind::solid:
        return {};
    case ButtonLookRef::Kind::primary:
        return QStringLiteral("primary");
    case ButtonLookRef::Kind::secondary:
        return QStringLiteral("secondary");
    case ButtonLookRef::Kind::tertiary:
        return QStringLiteral("tertiary");
    case ButtonLookRef::Kind::outlineBlack:
        return QStringLiteral("outlineBlack");
    case ButtonLookRef::Kind::outlineWhite:
        return QStringLiteral("outlineWhite");
    case ButtonLookRef::Kind::outlineRed:
        return QStringLiteral("outlineRed");
    case ButtonLookRef::Kind::outlinePrimary:
        break;
    }
    return QStringLiteral("outlinePrimary");
}

/// The presenter's flag, announcing through the model the changes a tap makes (the tap's block
/// may run after the model has gone).
Binding<bool> announcing(Binding<bool> flag, CustomAlertModel* model)
{
    return Binding<bool>{flag.get, [set = flag.set, model = QPointer(model)](const bool& value) {
                             set(value);
                             if (model) {
                                 emit model->showAlertCloseChanged();
                             }
                         }};
}

} // namespace

CustomAlertModel::CustomAlertModel(ModelCusstomAlertView model, Binding<bool> showAlertClose, Dispatch::Scheduler& main,
                                   QObject* parent)
    : QObject(parent), m_view(std::move(model), announcing(std::move(showAlertClose), this), main)
{}

QList<CustomAlertButtonItem> CustomAlertModel::buttons() const
{
    QList<CustomAlertButtonItem> items;
    for (const auto& button : m_view.model().buttons) {
        const auto& style = button.style;
        items.append(CustomAlertButtonItem{QString::fromStdString(button.title), lookOf(style.kind),
                                           lookName(style.kind), style.isSelected, themeColor(style.color),
                                           themeColor(style.contentColor), QString::fromStdString(style.textFont)});
    }
    return items;
}

void CustomAlertModel::tap(int index)
{
    if (index >= 0) {
        m_view.tap(static_cast<std::size_t>(index));
    }
}

} // namespace VexloComponents
