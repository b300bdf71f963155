/*
 * Mirrors the presenter's current alert into properties a view can bind to, and passes the view's
 * answers back under the alert's handle. The presenter gets refresh as its callback, and refresh
 * rebuilds every property from the current alert. The answering methods change no property
 * themselves.
 */
#include "AlertPresenterModel.h"

#include "DispatchQt/PropertyUpdates.h"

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

// The presenter is the last member declared, so the properties that refresh writes exist before it
// is built and outlive it on destruction.
AlertPresenterModel::AlertPresenterModel(QObject* parent) : QObject(parent), m_presenter([this] { refresh(); }) {}

void AlertPresenterModel::refresh()
{
    // Null when no alert is up. The lists then stay empty and the texts become empty, which clears
    // the previous alert from the view.
    const auto* alert = m_presenter.current();
    QStringList arguments;
    QList<AlertButtonItem> items;
    if (alert) {
        for (const auto& argument : alert->messageArguments) {
            arguments.append(QString::fromStdString(argument));
        }
        for (const auto& button : alert->buttons) {
            items.append(AlertButtonItem{QString::fromStdString(button.label), roleOf(button.role)});
        }
    }
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_presented, alert != nullptr, &AlertPresenterModel::presentedChanged);
    // Without an alert the id is 0, a value that press and dismiss both refuse.
    updates.assign(m_alertId, static_cast<qint64>(m_presenter.currentHandle().value_or(0)),
                   &AlertPresenterModel::alertIdChanged);
    updates.assign(m_titleKey, alert ? QString::fromStdString(alert->title) : QString(),
                   &AlertPresenterModel::titleKeyChanged);
    updates.assign(m_messageKey, alert ? QString::fromStdString(alert->message) : QString(),
                   &AlertPresenterModel::messageKeyChanged);
    updates.assign(m_messageArguments, std::move(arguments), &AlertPresenterModel::messageArgumentsChanged);
    updates.assign(m_buttons, std::move(items), &AlertPresenterModel::buttonsChanged);
}

void AlertPresenterModel::press(qint64 alertId, int index)
{
    // The index check must come before the cast, since -1 would turn into a huge std::size_t.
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
