#include "MainViewModel.h"

#include <utility>

#include "Containers/AppContext.h"
#include "Dispatch/Scheduler.h"
#include "Domain/Monitor.h"

namespace VexloShell {

MainViewModel::MainViewModel(VexloContainers::AppContext& appContext, std::shared_ptr<VexloDomain::Monitor> monitor,
                             Dispatch::Scheduler& main, QObject* parent)
    : QObject(parent), m_appContext(appContext), m_monitor(std::move(monitor)), m_main(main),
      m_self(std::make_shared<MainViewModel*>(this)), m_refresh(main, [this] { refresh(); })
{
    // Both publish before they store: the window's choice is made a turn later.
    auto later = [weak = std::weak_ptr(m_self)](const auto&) {
        if (auto self = weak.lock()) {
            (*self)->m_refresh.request();
        }
    };
    m_appContext.objectWillChange.sink(later).store(m_subscribers);
    m_monitor->objectWillChange.sink(later).store(m_subscribers);
    m_monitor->start();
    refresh();
}

MainViewModel::~MainViewModel() = default;

void MainViewModel::getVersion()
{
    m_appContext.appManager().getVersion();
}

void MainViewModel::refresh()
{
    QString content = QStringLiteral("content");
    QString storeError;
    // A store that cannot be opened says why instead of leaving the logo up for the whole run.
    if (const auto& error = m_appContext.persistentStoreError.get()) {
        content = QStringLiteral("storeFailed");
        storeError = QString::fromStdString(*error);
    } else if (!m_appContext.persistentStoreIsReady.get() || m_appContext.checkingVersion.get()) {
        content = QStringLiteral("loading");
    } else if (m_appContext.needUpdate.get()) {
        content = QStringLiteral("update");
    }
    QString message;
    switch (m_monitor->status.get()) {
    case VexloDomain::NetworkStatus::connected:
        break;
    case VexloDomain::NetworkStatus::cellularDenied:
        message = QStringLiteral("internet_not_connected_cellular_denied_message");
        break;
    case VexloDomain::NetworkStatus::wifiDenied:
        message = QStringLiteral("internet_not_connected_wifi_denied_message");
        break;
    case VexloDomain::NetworkStatus::disconnected:
    case VexloDomain::NetworkStatus::localNetworkDenied:
        message = QStringLiteral("internet_not_connected_message");
        break;
    }
    if (content == m_content && storeError == m_storeError && message == m_networkMessage) {
        return;
    }
    m_content = content;
    m_storeError = storeError;
    m_networkMessage = message;
    emit changed();
}

} // namespace VexloShell
