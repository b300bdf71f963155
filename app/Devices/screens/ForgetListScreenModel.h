#pragma once

#include <memory>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "DeviceListModel.h"
#include "Devices/ListDeviceToForgetViewModel.h"

namespace VexloDevices {

/// The forget-devices sheet's Qt edge over one ListDeviceToForgetViewModel (one per opening):
/// the rows with their ticks, select-all, the button's title, and forgetting. `closed` asks the
/// presenter to close the sheet. Thread contract: the main thread.
class ForgetListScreenModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the devices screen's model")
    Q_PROPERTY(VexloDevices::DeviceListModel* devices READ devices CONSTANT)
    Q_PROPERTY(bool allSelected READ allSelected NOTIFY allSelectedChanged)
    Q_PROPERTY(QString buttonTitleKey READ buttonTitleKey NOTIFY buttonTitleKeyChanged)
    Q_PROPERTY(QVariantList buttonTitleArguments READ buttonTitleArguments NOTIFY buttonTitleArgumentsChanged)

public:
    ForgetListScreenModel(std::unique_ptr<ListDeviceToForgetViewModel> viewModel, Dispatch::Scheduler& main,
                          QObject* parent = nullptr);
    ~ForgetListScreenModel() override;

    [[nodiscard]] DeviceListModel* devices() const { return m_devices; }
    [[nodiscard]] bool allSelected() const { return m_allSelected; }
    [[nodiscard]] QString buttonTitleKey() const { return m_buttonTitleKey; }
    [[nodiscard]] QVariantList buttonTitleArguments() const { return m_buttonTitleArguments; }

    Q_INVOKABLE void toggle(int row);
    /// The select-all box was pressed: it writes the negation of what it shows.
    Q_INVOKABLE void toggleAll();
    /// The forget button: with devices listed, forgets the ticked ones and closes.
    Q_INVOKABLE void forget();
    /// The back button: closes, nothing forgotten.
    Q_INVOKABLE void back();

signals:
    void allSelectedChanged();
    void buttonTitleKeyChanged();
    void buttonTitleArgumentsChanged();
    void closed();

private:
    void selectionDone();

    std::unique_ptr<ListDeviceToForgetViewModel> m_viewModel;
    DeviceListModel* m_devices;
    bool m_allSelected = false;
    QString m_buttonTitleKey;
    QVariantList m_buttonTitleArguments;
};

} // namespace VexloDevices
