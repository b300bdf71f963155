#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "Components/AlertPresenter.h"

namespace VexloComponents {

/// The part a button of the standard alert plays, which gives its look.
namespace AlertButtonRole {
Q_NAMESPACE
QML_ELEMENT
enum Role { Default, Cancel, Destructive };
Q_ENUM_NS(Role)
} // namespace AlertButtonRole

/// One button of the standard alert as the view draws it. Thread contract: a value.
class AlertButtonItem {
    Q_GADGET
    QML_VALUE_TYPE(alertButtonItem)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(VexloComponents::AlertButtonRole::Role role MEMBER role CONSTANT)

public:
    QString label;
    AlertButtonRole::Role role = AlertButtonRole::Default;
    friend bool operator==(const AlertButtonItem&, const AlertButtonItem&) = default;
};

/// The standard alert of a window for `PlatformAlert.qml`: the alert on screen (title, message,
/// buttons) of the presenter it owns, and the rider's answers back to it. Screen models raise
/// alerts on `presenter()` (directly, or through `AlertTypeOne` / `AlertTypeTwo`) and learn the
/// answer through the buttons' actions. Thread contract: GUI thread.
class AlertPresenterModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the window's owner")
    Q_PROPERTY(bool presented READ presented NOTIFY presentedChanged)
    /// Which alert is on screen; the view hands it back with every answer.
    Q_PROPERTY(qint64 alertId READ alertId NOTIFY alertIdChanged)
    Q_PROPERTY(QString titleKey READ titleKey NOTIFY titleKeyChanged)
    Q_PROPERTY(QString messageKey READ messageKey NOTIFY messageKeyChanged)
    /// Texts for the message's placeholders; empty for a message shown as its entry reads.
    Q_PROPERTY(QStringList messageArguments READ messageArguments NOTIFY messageArgumentsChanged)
    Q_PROPERTY(QList<VexloComponents::AlertButtonItem> buttons READ buttons NOTIFY buttonsChanged)

public:
    explicit AlertPresenterModel(QObject* parent = nullptr);

    [[nodiscard]] AlertPresenter& presenter() noexcept { return m_presenter; }

    [[nodiscard]] bool presented() const { return m_presented; }
    [[nodiscard]] qint64 alertId() const { return m_alertId; }
    [[nodiscard]] QString titleKey() const { return m_titleKey; }
    [[nodiscard]] QString messageKey() const { return m_messageKey; }
    [[nodiscard]] QStringList messageArguments() const { return m_messageArguments; }
    [[nodiscard]] QList<AlertButtonItem> buttons() const { return m_buttons; }

    /// Button `index` of alert `alertId` was pressed.
    Q_INVOKABLE void press(qint64 alertId, int index);
    /// Alert `alertId` was closed without a button (Escape).
    Q_INVOKABLE void dismiss(qint64 alertId);

signals:
    void presentedChanged();
    void alertIdChanged();
    void titleKeyChanged();
    void messageKeyChanged();
    void messageArgumentsChanged();
    void buttonsChanged();

private:
    /// The alert on screen read again, each changed property announced once.
    void refresh();

    bool m_presented = false;
    qint64 m_alertId = 0;
    QString m_titleKey;
    QString m_messageKey;
    QStringList m_messageArguments;
    QList<AlertButtonItem> m_buttons;
    AlertPresenter m_presenter;
};

} // namespace VexloComponents
