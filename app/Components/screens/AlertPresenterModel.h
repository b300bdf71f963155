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
    Q_PROPERTY(bool presented READ presented NOTIFY alertChanged)
    /// Which alert is on screen; the view hands it back with every answer.
    Q_PROPERTY(qint64 alertId READ alertId NOTIFY alertChanged)
    Q_PROPERTY(QString titleKey READ titleKey NOTIFY alertChanged)
    Q_PROPERTY(QString messageKey READ messageKey NOTIFY alertChanged)
    /// Texts for the message's placeholders; empty for a message shown as its entry reads.
    Q_PROPERTY(QStringList messageArguments READ messageArguments NOTIFY alertChanged)
    Q_PROPERTY(QList<VexloComponents::AlertButtonItem> buttons READ buttons NOTIFY alertChanged)

public:
    explicit AlertPresenterModel(QObject* parent = nullptr);

    [[nodiscard]] AlertPresenter& presenter() noexcept { return m_presenter; }

    [[nodiscard]] bool presented() const { return m_presenter.current() != nullptr; }
    [[nodiscard]] qint64 alertId() const;
    [[nodiscard]] QString titleKey() const;
    [[nodiscard]] QString messageKey() const;
    [[nodiscard]] QStringList messageArguments() const;
    [[nodiscard]] QList<AlertButtonItem> buttons() const;

    /// Button `index` of alert `alertId` was pressed.
    Q_INVOKABLE void press(qint64 alertId, int index);
    /// Alert `alertId` was closed without a button (Escape).
    Q_INVOKABLE void dismiss(qint64 alertId);

signals:
    void alertChanged();

private:
    AlertPresenter m_presenter;
};

} // namespace VexloComponents
