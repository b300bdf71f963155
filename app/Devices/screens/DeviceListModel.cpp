#include "DeviceListModel.h"

#include <algorithm>
#include <utility>

#include "Devices/DeviceDisplayName.h"
#include "Devices/SortedByName.h"
#include "VexloConnDevice/Device.h"

namespace VexloDevices {

using VexloConnDevice::CategoryDevice;
using VexloConnDevice::Device;

DeviceListModel::DeviceListModel(Dispatch::Scheduler& main, QObject* parent) : QAbstractListModel(parent), m_edge(main)
{}

DeviceListModel::~DeviceListModel() = default;

void DeviceListModel::setDevices(const VexloConnDevice::DeviceSet& devices)
{
    setDevices(sortedByName(devices));
}

void DeviceListModel::setDevices(std::vector<std::shared_ptr<Device>> devices)
{
    const bool sameRows = std::ranges::equal(
        devices, m_devices, [](const auto& lhs, const auto& rhs) { return lhs->uuid() == rhs->uuid(); });
    if (sameRows) {
        m_devices = std::move(devices);
        if (!m_devices.empty()) {
            emit dataChanged(index(0), index(count() - 1));
        }
    } else {
        const auto before = count();
        beginResetModel();
        m_devices = std::move(devices);
        endResetModel();
        if (before != count()) {
            emit countChanged();
        }
    }
    observeDevices();
}

void DeviceListModel::setSelected(const VexloConnDevice::DeviceSet& selected)
{
    m_selected = selected;
    if (!m_devices.empty()) {
        emit dataChanged(index(0), index(count() - 1), {SelectedRole});
    }
}

std::shared_ptr<Device> DeviceListModel::deviceAt(int row) const
{
    return row >= 0 && row < count() ? m_devices[static_cast<std::size_t>(row)] : nullptr;
}

void DeviceListModel::observeDevices()
{
    m_edge.reset();
    std::vector<Reactive::AnyPublisher<Reactive::Void, Reactive::Never>> devices;
    devices.reserve(m_devices.size());
    for (const auto& device : m_devices) {
        devices.emplace_back(device->objectWillChange());
    }
    m_edge.refreshOn(devices, [this] { refreshRows(); });
}

void DeviceListModel::refreshRows()
{
    if (!m_devices.empty()) {
        emit dataChanged(index(0), index(count() - 1));
    }
}

int DeviceListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant DeviceListModel::data(const QModelIndex& index, int role) const
{
    const auto device = deviceAt(index.row());
    if (!device) {
        return {};
    }
    switch (role) {
    case UuidRole:
        return QString::fromStdString(device->uuid());
    case NameRole:
        return QString::fromStdString(DeviceDisplayName::make(device->name()));
    case IconNameRole:
        return QString::fromUtf8(device->getIcon().data(), static_cast<qsizetype>(device->getIcon().size()));
    case ConnectedRole:
        return device->connected();
    case ConnectingRole:
        return device->connecting();
    case DiscoveredRole:
        return device->discovered().get();
    case FailedConnectionRole:
        return device->failedConnection().get() && !device->connected();
    case StatusRole:
        return device->connected() ? 0 : (device->connecting() ? 1 : 2);
    case IsWatchRole:
        return device->category() == CategoryDevice::APPLE_WATCH;
    case SelectedRole:
        return m_selected.contains(*device);
    default:
        return {};
    }
}

QHash<int, QByteArray> DeviceListModel::roleNames() const
{
    return {{UuidRole, "uuid"},
            {NameRole, "name"},
            {IconNameRole, "iconName"},
            {ConnectedRole, "connected"},
            {ConnectingRole, "connecting"},
            {DiscoveredRole, "discovered"},
            {FailedConnectionRole, "failedConnection"},
            {StatusRole, "status"},
            {IsWatchRole, "isWatch"},
            {SelectedRole, "selected"}};
}

} // namespace VexloDevices
