#include "AlertPresenterModel.h"

namespace VexloComponents {
namespace {

AlertButtonRole::Role roleOf(AlertButton::Role role)
{
    switch (role) {
    case AlertButton::Role::cancel:
        return AlertButtonRole::Cancel;
    case AlertButton::Role::destructive:
        return AlertButtonRole::Destructive;
    case AlertButton::Role::defaultRole:
        break;
    }
    return AlertButtonRole::Default;
}

} // namespace

AlertPresenterModel::AlertPresenterModel(QObject* parent)
    : QObject(parent), m_presenter([this] { emit alertChanged(); })
{}

qint64 AlertPresenterModel::alertId() const
{
    return static_cast<qint64>(m_presenter.currentHandle().value_or(0));
}

QString AlertPresenterModel::titleKey() const
{
    const auto* alert = m_presenter.current();
    return alert ? QString::fromStdString(alert->title) : QString();
}

QString AlertPresenterModel::messageKey() const
{
    const auto* alert = m_presenter.current();
    return alert ? QString::fromStdString(alert->message) : QString();
}

QStringList AlertPresenterModel::messageArguments() const
{
    QStringList arguments;
    if (const auto* alert = m_presenter.current()) {
        for (const auto& argument : alert->messageArguments) {
            arguments.append(QString::fromStdString(argument));
        }
    }
    return arguments;
}

QList<AlertButtonItem> AlertPresenterModel::buttons() const
{
    QList<AlertButtonItem> items;
    if (const auto* alert = m_presenter.current()) {
        for (const auto& button : alert->buttons) {
            items.append(AlertButtonItem{QString::fromStdString(button.label), roleOf(button.role)});
        }
    }
    return items;
}

void AlertPresenterModel::press(qint64 alertId, int index)
{
    if (alertId <= 0 || index < 0) {
        return;
    }
    m_presenter.press(static_cast<AlertPresenter::Handle>(alertId), static_cast<std::size_t>(index));
}

void AlertPresenterModel::dismiss(qint64 alertId)
{
    if (alertId <= 0) {
        return;
    }
    m_presenter.dismiss(static_cast<AlertPresenter::Handle>(alertId));
}

} // namespace VexloComponents
