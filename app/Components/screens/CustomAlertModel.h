#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Components/CustomAlertView.h"

namespace VexloComponents {

/// How a button of the custom alert takes its look: made from its colours (solid, outline), the
/// filter look, or one of the UI kit's looks by name.
namespace CustomAlertLook {
Q_NAMESPACE
QML_ELEMENT
enum Kind { Solid, Outline, Filter, Named };
Q_ENUM_NS(Kind)
} // namespace CustomAlertLook

/// One button of the custom alert as the view draws it: the label and its look, with the colours
/// and font a solid or outlined look takes. Thread contract: a value.
class CustomAlertButtonItem {
    Q_GADGET
    QML_VALUE_TYPE(customAlertButtonItem)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(VexloComponents::CustomAlertLook::Kind look MEMBER look CONSTANT)
    /// The UI kit's look ("outlineWhite", ...) for a `Named` look; empty otherwise.
    Q_PROPERTY(QString lookName MEMBER lookName CONSTANT)
    Q_PROPERTY(bool isSelected MEMBER isSelected CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(QColor contentColor MEMBER contentColor CONSTANT)
    /// A font of the kit's type scale by name ("bodyL"); empty for the look's own.
    Q_PROPERTY(QString font MEMBER font CONSTANT)

public:
    QString title;
    CustomAlertLook::Kind look = CustomAlertLook::Named;
    QString lookName;
    bool isSelected = false;
    QColor color;
    QColor contentColor;
    QString font;
    friend bool operator==(const CustomAlertButtonItem&, const CustomAlertButtonItem&) = default;
};

/// The custom alert for `CustomAlertView.qml`: the record it shows and its buttons' taps (see
/// `CustomAlertView`). `showAlertClose` reads the presenter's flag; it announces the changes
/// its own taps make. Thread contract: GUI thread.
class CustomAlertModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the screen that shows the alert")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString descriptionText READ descriptionText CONSTANT)
    Q_PROPERTY(QList<VexloComponents::CustomAlertButtonItem> buttons READ buttons CONSTANT)
    Q_PROPERTY(bool showAlertClose READ showAlertClose NOTIFY showAlertCloseChanged)

public:
    CustomAlertModel(ModelCusstomAlertView model, Binding<bool> showAlertClose, Dispatch::Scheduler& main,
                     QObject* parent = nullptr);

    [[nodiscard]] QString title() const { return QString::fromStdString(m_view.model().title); }
    [[nodiscard]] QString descriptionText() const { return QString::fromStdString(m_view.model().descriptionText); }
    [[nodiscard]] QList<CustomAlertButtonItem> buttons() const;
    [[nodiscard]] bool showAlertClose() const { return m_view.showAlertClose(); }

    /// A tap on button `index`, top to bottom.
    Q_INVOKABLE void tap(int index);

signals:
    void showAlertCloseChanged();

private:
    CustomAlertView m_view;
};

} // namespace VexloComponents
