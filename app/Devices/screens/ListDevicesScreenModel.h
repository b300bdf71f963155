#pragma once

#include <memory>
#include <optional>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "AlertPresenterModel.h"
#include "DeviceListModel.h"
#include "Dispatch/Scheduler.h"
#include "DispatchQt/QtEdge.h"
#include "ForgetListScreenModel.h"
#include "PopupSemaphoreButtonModel.h"

namespace VexloAnalytics {
class ManagerAnalyticsService;
}
namespace VexloDevices {
class DeviceManagerViewModel;
class SemaphoreService;
} // namespace VexloDevices

namespace VexloDevices {

/// The devices screen's Qt edge over the session's device view model: the two lists, the
/// Bluetooth and forget states, the toolbar's readiness button (when there is a readiness
/// service: the shared popup button, its popup held up while the readiness asks for it), the
/// connection alert (on the screen's standard alert, `alerts`: up while the view model holds an
/// error, its dismissal clears the error), and the forget-list sheet. Everything it shows is read from the view model
/// one turn after it announces a change, through the edge. Thread contract: the main thread.
class ListDevicesScreenModel final : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the device container")
    Q_PROPERTY(VexloDevices::DeviceListModel* myDevices READ myDevices CONSTANT)
    Q_PROPERTY(VexloDevices::DeviceListModel* otherDevices READ otherDevices CONSTANT)
    Q_PROPERTY(bool bluetoothActive READ bluetoothActive NOTIFY bluetoothActiveChanged)
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    Q_PROPERTY(bool canForget READ canForget NOTIFY canForgetChanged)
    Q_PROPERTY(bool showClose READ showClose CONSTANT)
    Q_PROPERTY(bool isModal READ isModal CONSTANT)
    /// Null without a readiness service.
    Q_PROPERTY(VexloComponents::PopupSemaphoreButtonModel* readinessButton READ readinessButton CONSTANT)
    /// The screen's standard alert (the connection failure).
    Q_PROPERTY(VexloComponents::AlertPresenterModel* alerts READ alerts CONSTANT)
    Q_PROPERTY(VexloDevices::ForgetListScreenModel* forgetList READ forgetList NOTIFY forgetListChanged)

public:
    struct Dependencies {
        std::shared_ptr<DeviceManagerViewModel> viewModel;
        /// Null: no readiness button.
        std::shared_ptr<SemaphoreService> semaphore;
        /// Not owned, may be null.
        VexloAnalytics::ManagerAnalyticsService* analytics = nullptr;
        bool isModal = false;
        bool showClose = false;
    };

    ListDevicesScreenModel(Dependencies dependencies, Dispatch::Scheduler& main, QObject* parent = nullptr);
    ~ListDevicesScreenModel() override;

    [[nodiscard]] DeviceListModel* myDevices() const { return m_myDevices; }
    [[nodiscard]] DeviceListModel* otherDevices() const { return m_otherDevices; }
    [[nodiscard]] bool bluetoothActive() const { return m_bluetoothActive; }
    [[nodiscard]] bool scanning() const { return m_scanning; }
    /// Some known device is saved or reconnecting: the forget button is at full strength.
    [[nodiscard]] bool canForget() const { return m_canForget; }
    [[nodiscard]] bool showClose() const { return m_dependencies.showClose; }
    [[nodiscard]] bool isModal() const { return m_dependencies.isModal; }
    /// The readiness button: a light, not a button; its popup stays while the readiness asks
    /// for it (no auto-hide, a 3-second countdown), hanging under the light.
    [[nodiscard]] VexloComponents::PopupSemaphoreButtonModel* readinessButton() const { return m_readinessButton; }
    [[nodiscard]] VexloComponents::AlertPresenterModel* alerts() const { return m_alerts.get(); }
    [[nodiscard]] ForgetListScreenModel* forgetList() const { return m_forgetList.get(); }

    /// The screen came on: scan, send the screen event.
    Q_INVOKABLE void appear();
    /// The screen went: the forget list closes (the view model follows the manager again), then
    /// stop scanning, save, clear the timed events.
    Q_INVOKABLE void disappear();
    /// A row of either list was tapped.
    Q_INVOKABLE void tapMyDevice(int row);
    Q_INVOKABLE void tapOtherDevice(int row);
    /// Opens the forget list when there is something to forget; the view model stops following
    /// the manager while it is open.
    Q_INVOKABLE void openForgetList();
    /// The forget list closed (forgotten or not): the view model follows the manager again.
    Q_INVOKABLE void closeForgetList();
    /// The connection alert went: the view model's error is cleared.
    Q_INVOKABLE void dismissAlert();
    /// The support article's address, read from the string table by the view.
    Q_INVOKABLE void openSupport(const QString& address) const;

signals:
    void bluetoothActiveChanged();
    void scanningChanged();
    void canForgetChanged();
    void forgetListChanged();

private:
    void refresh();
    /// Raises the alert of the view model's error, takes it back when the error is gone.
    void showConnectionAlert();
    /// Drops the sheet and lets the view model follow the manager again; no signal.
    void endForgetList();

    Dependencies m_dependencies;
    Dispatch::Scheduler& m_main;
    DeviceListModel* m_myDevices;
    DeviceListModel* m_otherDevices;
    std::unique_ptr<ForgetListScreenModel> m_forgetList;
    VexloComponents::PopupSemaphoreButtonModel* m_readinessButton = nullptr;
    bool m_bluetoothActive = true;
    bool m_scanning = false;
    bool m_canForget = false;
    std::unique_ptr<VexloComponents::AlertPresenterModel> m_alerts;
    /// The connection alert on the presenter, and its title, message and arguments.
    std::optional<VexloComponents::AlertPresenter::Handle> m_connectionAlert;
    QStringList m_connectionAlertTexts;
    DispatchQt::QtEdge m_edge; // last: see QtEdge
};

} // namespace VexloDevices
