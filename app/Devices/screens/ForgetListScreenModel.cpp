#include "ForgetListScreenModel.h"

#include <utility>

#include <QVariant>

#include "DispatchQt/PropertyUpdates.h"

namespace VexloDevices {

ForgetListScreenModel::ForgetListScreenModel(std::unique_ptr<ListDeviceToForgetViewModel> viewModel,
                                             Dispatch::Scheduler& main, QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_devices(new DeviceListModel(main, this))
{
    m_devices->setDevices(m_viewModel->devicesToForget.get());
    selectionDone();
}

void ForgetListScreenModel::selectionDone()
{
    // Read once the selection is stored (its publisher delivers before it stores).
    m_devices->setSelected(m_viewModel->selecteds.get());
    const auto title = m_viewModel->buttonTitle();
    QVariantList arguments;
    for (const auto value : title.arguments) {
        arguments.push_back(QVariant::fromValue(static_cast<qlonglong>(value)));
    }
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_allSelected, m_viewModel->allSelected(), &ForgetListScreenModel::allSelectedChanged);
    updates.assign(m_buttonTitleKey, QString::fromStdString(title.key), &ForgetListScreenModel::buttonTitleKeyChanged);
    updates.assign(m_buttonTitleArguments, std::move(arguments), &ForgetListScreenModel::buttonTitleArgumentsChanged);
}

ForgetListScreenModel::~ForgetListScreenModel()
{
    m_viewModel->stop();
}

void ForgetListScreenModel::toggle(int row)
{
    if (const auto device = m_devices->deviceAt(row)) {
        m_viewModel->setSelected(!m_viewModel->isSelected(*device), device);
        selectionDone();
    }
}

void ForgetListScreenModel::toggleAll()
{
    m_viewModel->selectAll(!m_viewModel->allSelected());
    selectionDone();
}

void ForgetListScreenModel::forget()
{
    if (m_viewModel->devicesToForget.get().empty()) {
        return;
    }
    m_viewModel->forget();
    emit closed();
}

void ForgetListScreenModel::back()
{
    emit closed();
}

} // namespace VexloDevices
