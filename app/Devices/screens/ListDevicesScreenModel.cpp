#include "ListDevicesScreenModel.h"

#include <memory>
#include <utility>

#include <QDesktopServices>
#include <QUrl>

#include "Analytics/ManagerAnalyticsService.h"
#include "Devices/DeviceConnectionAlert.h"
#include "Devices/DeviceManagerViewModel.h"
#include "Devices/SemaphoreService.h"
#include "Devices/SortedByName.h"
#include "DispatchQt/PropertyUpdates.h"
#include "Reactive/Just.h"
#include "Reactive/WhileAlive.h"

namespace VexloDevices {

ListDevicesScreenModel::ListDevicesScreenModel(Dependencies dependencies, Dispatch::Scheduler& main, QObject* parent)
    : QObject(parent), m_dependencies(std::move(dependencies)), m_main(main),
      m_myDevices(new DeviceListModel(main, this)), m_otherDevices(new DeviceListModel(main, this)),
      m_alerts(std::make_unique<VexloComponents::AlertPresenterModel>()), m_edge(main)
{
    if (m_dependencies.semaphore) {
        m_readinessButton = new VexloComponents::PopupSemaphoreButtonModel(
            m_dependencies.semaphore,
            {.autoHidePopup = false,
             .isButton = false,
             .countDown = 3,
             .style = VexloComponents::PopupSemaphoreButtonModel::Style::bottom},
            {Reactive::Just(false), {}}, main, this);
    }
    m_edge.refreshOn({m_dependencies.viewModel->objectWillChange}, [this] { refresh(); });
    refresh();
}

ListDevicesScreenModel::~ListDevicesScreenModel()
{
    endForgetList();
}

void ListDevicesScreenModel::refresh()
{
    const auto& model = *m_dependencies.viewModel;
    m_myDevices->setDevices(model.myDevices.get());
    m_otherDevices->setDevices(model.otherDevices.get());
    {
        DispatchQt::PropertyUpdates updates(this);
        updates.assign(m_bluetoothActive, model.isBLTActive.get(), &ListDevicesScreenModel::bluetoothActiveChanged);
        updates.assign(m_scanning, model.isScanning.get(), &ListDevicesScreenModel::scanningChanged);
        updates.assign(m_canForget, !model.devicesToForget.get().empty(), &ListDevicesScreenModel::canForgetChanged);
    }
    showConnectionAlert();
}

void ListDevicesScreenModel::showConnectionAlert()
{
    const auto& error = m_dependencies.viewModel->deviceManagerError.get();
    QStringList texts;
    std::optional<DeviceConnectionAlert> alert;
    if (error) {
        alert = DeviceConnectionAlert::make(*error);
        texts << QString::fromStdString(alert->title) << QString::fromStdString(alert->message);
        for (const auto& argument : alert->messageArguments) {
            texts << QString::fromStdString(argument);
        }
    }
    if (texts == m_connectionAlertTexts) {
        return;
    }
    m_connectionAlertTexts = texts;
    auto& presenter = m_alerts->presenter();
    if (m_connectionAlert) {
        presenter.withdraw(*std::exchange(m_connectionAlert, std::nullopt));
    }
    if (!alert) {
        return;
    }
    const auto button =
        [](const std::optional<DeviceConnectionAlert::Button>& made) -> std::optional<VexloComponents::AlertButton> {
        if (!made) {
            return std::nullopt;
        }
        return VexloComponents::AlertButton{made->title,
                                            made->destructive ? VexloComponents::AlertButton::Role::destructive
                                                              : VexloComponents::AlertButton::Role::defaultRole,
                                            {}};
    };
    auto shown = VexloComponents::PlatformAlert::make(alert->title, alert->message, button(alert->primaryButton),
                                                      button(alert->secondaryButton));
    shown.messageArguments = alert->messageArguments;
    // Closed by its button or dismissed: the error is cleared (the alert is not raised again for it).
    m_connectionAlert = presenter.present(std::move(shown), [this] {
        m_connectionAlert.reset();
        dismissAlert();
    });
}

void ListDevicesScreenModel::appear()
{
    m_dependencies.viewModel->onAppear();
    if (m_dependencies.analytics != nullptr) {
        m_dependencies.analytics->showPairing();
    }
}

void ListDevicesScreenModel::disappear()
{
    // The forget sheet goes with the screen, and the view model follows the devices again (it
    // stops following them while the sheet is open): the screen comes back without it.
    closeForgetList();
    m_dependencies.viewModel->onDisappear();
    if (m_dependencies.analytics != nullptr) {
        m_dependencies.analytics->clearTimedEvents();
    }
}

void ListDevicesScreenModel::tapMyDevice(int row)
{
    m_dependencies.viewModel->connectOrDisconnect(m_myDevices->deviceAt(row));
}

void ListDevicesScreenModel::tapOtherDevice(int row)
{
    m_dependencies.viewModel->connectOrDisconnect(m_otherDevices->deviceAt(row));
}

void ListDevicesScreenModel::openForgetList()
{
    auto& model = *m_dependencies.viewModel;
    if (m_forgetList || model.devicesToForget.get().empty()) {
        return;
    }
    const std::weak_ptr<DeviceManagerViewModel> weak = m_dependencies.viewModel;
    auto selection = std::make_unique<ListDeviceToForgetViewModel>(
        sortedByName(model.devicesToForget.get()),
        Reactive::whileAlive(weak, [](DeviceManagerViewModel& viewModel, const VexloConnDevice::DeviceSet& devices) {
            viewModel.forget(devices);
        }));
    m_forgetList = std::make_unique<ForgetListScreenModel>(std::move(selection), m_main);
    // Closed from inside the sheet's own handler: the sheet goes a turn later.
    connect(m_forgetList.get(), &ForgetListScreenModel::closed, this,
            [this] { m_edge.later([this] { closeForgetList(); }); });
    model.cancelSubscribers();
    emit forgetListChanged();
}

void ListDevicesScreenModel::closeForgetList()
{
    if (m_forgetList) {
        // The sheet's view lets go of its model in this turn (a model gone first would leave the
        // view reading null), so the model is kept until a later turn.
        std::shared_ptr<ForgetListScreenModel> closing = std::move(m_forgetList);
        m_dependencies.viewModel->subscribe();
        emit forgetListChanged();
        m_edge.later([closing] {});
    }
}

void ListDevicesScreenModel::endForgetList()
{
    if (m_forgetList) {
        const auto closing = std::move(m_forgetList);
        m_dependencies.viewModel->subscribe();
    }
}

void ListDevicesScreenModel::dismissAlert()
{
    m_dependencies.viewModel->dismissError();
}

void ListDevicesScreenModel::openSupport(const QString& address) const
{
    const QUrl url(address, QUrl::StrictMode);
    if (url.isValid() && (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http"))) {
        QDesktopServices::openUrl(url);
    }
}

} // namespace VexloDevices
