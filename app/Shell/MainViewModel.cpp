/*
 * Folds the app context's flags and the network monitor's status into the values the window shows.
 * A change signal from either source leads to refresh(), which reads the inputs afresh instead of
 * carrying the change along, so neither the order nor the number of signals matters. The
 * constructor subscribes first, then starts the monitor, then refreshes once so that the values
 * are right before a signal arrives.
 */
#include "Shell/MainViewModel.h"

#include <utility>

#include "Containers/AppContext.h"
#include "Dispatch/Scheduler.h"
#include "Domain/Monitor.h"

namespace VexloShell {

MainViewModel::MainViewModel(VexloContainers::AppContext& appContext, std::shared_ptr<VexloDomain::Monitor> monitor,
                             Dispatch::Scheduler& main)
    : m_appContext(appContext), m_monitor(std::move(monitor))
{
    m_subscriptions.insert(
        m_appContext.objectWillChange.receiveOn(main).sink([this](const Reactive::Void&) { refresh(); }));
    m_subscriptions.insert(
        m_monitor->objectWillChange.receiveOn(main).sink([this](const Reactive::Void&) { refresh(); }));
    // Started after the subscriptions above, so a status it reports at once is not missed.
    m_monitor->start();
    refresh();
}

MainViewModel::~MainViewModel() = default;

void MainViewModel::getVersion()
{
    if (m_versionAsked) {
        return;
    }
    m_versionAsked = true;
    m_appContext.appManager().getVersion();
}

void MainViewModel::dismissNotice()
{
    if (m_appContext.notice.get()) {
        m_appContext.notice = std::nullopt;
    }
}

void MainViewModel::refresh()
{
    // The tests run from strongest to weakest: with a store error and needUpdate both set, the
    // result is storeFailed.
    auto next = Content::content;
    std::string error;
    // A store that cannot be opened says why instead of leaving the logo up for the whole run.
    if (const auto& failure = m_appContext.persistentStoreError.get()) {
        next = Content::storeFailed;
        error = *failure;
    } else if (!m_appContext.persistentStoreIsReady.get() || m_appContext.checkingVersion.get() ||
               !m_appContext.keychainIsReady.get()) {
        // The keychain too: the rider may be answering the keyring's unlock prompt.
        next = Content::loading;
    } else if (m_appContext.needUpdate.get()) {
        next = Content::update;
    }
    // Stays empty for connected, which clears an earlier message below.
    std::string message;
    switch (m_monitor->status.get()) {
    case VexloDomain::NetworkStatus::connected:
        break;
    case VexloDomain::NetworkStatus::cellularDenied:
        message = "internet_not_connected_cellular_denied_message";
        break;
    case VexloDomain::NetworkStatus::wifiDenied:
        message = "internet_not_connected_wifi_denied_message";
        break;
    case VexloDomain::NetworkStatus::disconnected:
    case VexloDomain::NetworkStatus::localNetworkDenied:
        message = "internet_not_connected_message";
        break;
    }
    // Only what changed is announced.
    if (content.get() != next) {
        content = next;
    }
    if (storeError.get() != error) {
        storeError = error;
    }
    if (networkMessage.get() != message) {
        networkMessage = message;
    }
    // An absent notice becomes an empty string, so dismissNotice() takes effect here on the next
    // refresh.
    if (const auto told = m_appContext.notice.get().value_or(""); notice.get() != told) {
        notice = told;
    }
}

} // namespace VexloShell
