#pragma once

#include <memory>
#include <vector>

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include "Dispatch/Scheduler.h"
#include "DispatchQt/QtEdge.h"
#include "VexloConnDevice/DeviceSet.h"

namespace VexloDevices {

/// One device list of the devices screen: the devices sorted by name, one row each, with what a
/// row shows (display name, category icon, connection state, discovered, failed). A row follows
/// its device's own changes (a turn after they are announced); a new set of the same devices in
/// the same order only refreshes the rows. Thread contract: the main thread.
class DeviceListModel final : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the devices screen's model")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        UuidRole = Qt::UserRole + 1,
        NameRole,
        IconNameRole,
        ConnectedRole,
        ConnectingRole,
        DiscoveredRole,
        FailedConnectionRole,
        /// The status icon: 0 connected, 1 connecting, 2 disconnected (the kit's DeviceIconStatus).
        StatusRole,
        IsWatchRole,
        SelectedRole,
    };
    Q_ENUM(Role)

    explicit DeviceListModel(Dispatch::Scheduler& main, QObject* parent = nullptr);
    ~DeviceListModel() override;

    void setDevices(const VexloConnDevice::DeviceSet& devices);
    /// Rows in this order (the forget list keeps the order it was given).
    void setDevices(std::vector<std::shared_ptr<VexloConnDevice::Device>> devices);
    /// The ticked devices, for the forget list's check boxes.
    void setSelected(const VexloConnDevice::DeviceSet& selected);

    [[nodiscard]] int count() const { return static_cast<int>(m_devices.size()); }
    [[nodiscard]] std::shared_ptr<VexloConnDevice::Device> deviceAt(int row) const;

    [[nodiscard]] int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();

private:
    void observeDevices();
    void refreshRows();

    std::vector<std::shared_ptr<VexloConnDevice::Device>> m_devices;
    VexloConnDevice::DeviceSet m_selected;
    DispatchQt::QtEdge m_edge; // last: see QtEdge
};

} // namespace VexloDevices
