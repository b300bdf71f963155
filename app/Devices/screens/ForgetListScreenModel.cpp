#include "ForgetListScreenModel.h"

#include <utility>

#include <QVariant>

namespace VexloDevices {

ForgetListScreenModel::ForgetListScreenModel(std::unique_ptr<ListDeviceToForgetViewModel> viewModel,
                                             Dispatch::Scheduler& main, QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_devices(new DeviceListModel(main, this))
{
    m_devices->setDevices(m_viewModel->devicesToForget.get());
}

void ForgetListScreenModel::selectionDone()
{
    // Read once the selection is stored (its publisher delivers before it stores).
    m_devices->setSelected(m_viewModel->selecteds.get());
    emit selectionChanged();
}

ForgetListScreenModel::~ForgetListScreenModel()
{
    m_viewModel->stop();
}

QString ForgetListScreenModel::buttonTitleKey() const
{
    return QString::fromStdString(m_viewModel->buttonTitle().key);
}

QVariantList ForgetListScreenModel::buttonTitleArguments() const
{
    QVariantList arguments;
    for (const auto value : m_viewModel->buttonTitle().arguments) {
        arguments.push_back(QVariant::fromValue(static_cast<qlonglong>(value)));
    }
    return arguments;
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
