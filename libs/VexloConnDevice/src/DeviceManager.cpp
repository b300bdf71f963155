/*
 * Turns the device library's callbacks into published state on the main queue. A callback copies
 * its arguments and posts them with onMain; the matching handler then updates scan status,
 * Bluetooth status or the error there, or passes a log line to the listener. The publishers at the
 * end are views of the one device set, recomputed whenever it is published. Objects come from
 * create, since setup has to run once a shared_ptr owns the manager.
 */
#include "VexloConnDevice/DeviceManager.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "DebugText.h"
#include "DeviceManagerTemplates.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include <VXCommDeviceFramework/CommsTypes.h>
#include <VXCommDeviceFramework/VXCommDeviceBinding.h>

#ifndef VEXLO_CONN_DEVICE_VERSION
#define VEXLO_CONN_DEVICE_VERSION ""
#endif

namespace VexloConnDevice {

namespace {
namespace Comms = VXCommDeviceFramework;
} // namespace

std::shared_ptr<DeviceManager>
DeviceManager::create(std::shared_ptr<VXCommDeviceFramework::VXCommDeviceBindingProtocol> binding,
                      Dispatch::Scheduler& mainQueue, DiagnosticSink diagnostics)
{
    if (!binding) {
        throw std::invalid_argument("DeviceManager needs a device library binding");
    }
    auto manager = std::make_shared<DeviceManager>(Token{}, std::move(binding), mainQueue, std::move(diagnostics));
    // Kept out of the constructor because setup calls shared_from_this, which throws
    // std::bad_weak_ptr until a shared_ptr owns the object.
    manager->setup();
    return manager;
}

DeviceManager::DeviceManager(Token, std::shared_ptr<VXCommDeviceFramework::VXCommDeviceBindingProtocol> binding,
                             Dispatch::Scheduler& mainQueue, DiagnosticSink diagnostics)
    : m_binding(std::move(binding)), m_main(mainQueue), m_diagnostics(std::move(diagnostics))
{
    // Without a sink, lines go to the debug log. This leaves m_diagnostics callable, so diagnostic
    // can use it without a test.
    if (!m_diagnostics) {
        m_diagnostics = [](std::string_view line) {
            LogCentral::Logger::debug(std::string(line), __FILE__, "diagnostics", LogCentral::GenericLogIdentifier);
        };
    }
}

DeviceManager::~DeviceManager() = default;

// Gives the version set by the build, or 2.1.0 when that is empty.
std::string DeviceManager::getVersion()
{
    const std::string version = VEXLO_CONN_DEVICE_VERSION;
    return version.empty() ? std::string("2.1.0") : version;
}

void DeviceManager::setup()
{
    bindingReconnections();
    bindingCancelConnections();
    // Comes last: from here the library can call back, and the two steps above must already be
    // done.
    m_binding->setDelegate(shared_from_this());
}

void DeviceManager::diagnostic(std::string_view line) const
{
    // Quoting escapes line feeds, so a device name containing one cannot split a diagnostic into
    // two lines.
    m_diagnostics(detail::quoted(line));
}

// --- Callbacks: capture, hop to the main queue, return. ---------------------------------------

void DeviceManager::protocolCallback(int event, int protocol)
{
    onMain([event, protocol](DeviceManager& self) { self.handleProtocolEvent(event, protocol); });
}

void DeviceManager::deviceCallback(int event, int dev, const std::string& name, const std::string& globalId,
                                   int category)
{
    // The strings are captured by value; the references may no longer be valid when the main queue
    // runs this.
    onMain([event, dev, name, globalId, category](DeviceManager& self) {
        self.handleDeviceEvent(event, dev, name, globalId, category);
    });
}

void DeviceManager::newValueCallback(int type, float value, int dev)
{
    onMain([type, value, dev](DeviceManager& self) { self.handleValue(type, value, dev); });
}

void DeviceManager::logCallback(int level, const std::string& text)
{
    onMain([level, text](DeviceManager& self) { self.handleLog(level, text); });
}

// --- Protocol and scan events --------------------------------------------------------------------

void DeviceManager::handleProtocolEvent(int event, int protocol)
{
    // Names the kind of binding in use, to tell the library's own binding from another
    // implementation of the interface.
    diagnostic(dynamic_cast<VXCommDeviceFramework::VXCommDeviceBinding*>(m_binding.get()) != nullptr
                   ? "VXCommDeviceBinding"
                   : "VXCommDeviceBindingProtocol");
    diagnostic("protocolCallback(_:protocol:) event: " + detail::protocolEventText(event) +
               " protocol: " + std::to_string(protocol));
    // Both are false for an event that belongs to no particular protocol; the handlers then leave
    // the per-protocol status alone.
    const bool ble = protocol == Comms::PROTOCOL_BTLE;
    const bool ant = protocol == Comms::PROTOCOL_ANT;
    switch (event) {
    case Comms::PROTOCOL_EVENT_ENABLED:
    case Comms::PROTOCOL_EVENT_DISABLED:
        onProtocolChanged(event, ble, ant);
        break;
    case Comms::PROTOCOL_EVENT_SCAN_STARTED:
    case Comms::PROTOCOL_EVENT_SCAN_FAILED:
    case Comms::PROTOCOL_EVENT_SCAN_FINISHED:
    case Comms::PROTOCOL_EVENT_NONE_AVAILABLE:
        onScanChanged(event, protocol, ble, ant);
        break;
    default:
        break;
    }
}

void DeviceManager::onProtocolChanged(int event, bool ble, bool ant)
{
    diagnostic("onProtocolChanged(_:ble:ant:) event: " + detail::protocolEventText(event) + " - " +
               std::to_string(static_cast<int>(Comms::PROTOCOL_EVENT_ENABLED)) + " isBLE: " + (ble ? "true" : "false") +
               " isANT: " + (ant ? "true" : "false"));
    if (ble) {
        // Only ENABLED and DISABLED events are sent here, so anything but ENABLED means off.
        m_bleCurrentStatus = std::optional<bool>(event == Comms::PROTOCOL_EVENT_ENABLED);
    } else if (ant) {
        diagnostic("ANT not supported");
    }
}

void DeviceManager::onScanChanged(int event, int protocolId, bool ble, bool ant)
{
    // Started is the only event that means scanning; failed, finished and none available all count
    // as stopped.
    const bool scanning = event == Comms::PROTOCOL_EVENT_SCAN_STARTED;
    // Each event speaks for one protocol, so the other one's flag is carried over. With {ant true,
    // ble true}, a finished Bluetooth scan gives {ant true, ble false}, and the scan as a whole is
    // still running. With no earlier status the other flag starts as false.
    const auto previous = m_scanningCurrentStatus.get();
    if (ant) {
        m_scanningCurrentStatus =
            std::optional(ScanningStatus{.ant = scanning, .ble = previous ? previous->ble : false});
    } else if (ble) {
        m_scanningCurrentStatus =
            std::optional(ScanningStatus{.ant = previous ? previous->ant : false, .ble = scanning});
    }
    // A status not reported yet counts as scanning.
    const auto status = m_scanningCurrentStatus.get();
    const bool allStopped = status && !status->ant && !status->ble;
    // Auto mode lasts for one scan: it is cleared at the first event that finds both protocols
    // stopped.
    if (allStopped && m_autoMode) {
        autoConnectOnStopScan();
        m_autoMode = false;
    }
    if (event == Comms::PROTOCOL_EVENT_SCAN_FAILED) {
        m_managerError = DeviceManagerError::getDeviceManagerError(m_binding->scanError(protocolId), ant, ble);
    } else if (event == Comms::PROTOCOL_EVENT_NONE_AVAILABLE) {
        // No protocol was ready. The library reports that for no particular protocol, whose own
        // scan error would clear the alert; the one protocol this manager uses is Bluetooth LE,
        // so its error is what the rider has to fix (Bluetooth off is the common cause).
        const auto error =
            DeviceManagerError::getDeviceManagerError(m_binding->scanError(Comms::PROTOCOL_BTLE), false, true);
        // This event has to show an error, so when the library's code maps to none,
        // BLE_NOT_AVAILABLE stands in.
        m_managerError = std::optional(error.value_or(DeviceManagerError::BLE_NOT_AVAILABLE));
        // Such an event may name no protocol, in which case the assignments above changed nothing;
        // both flags are cleared here so the status does not stay at scanning.
        m_scanningCurrentStatus = std::optional(ScanningStatus{.ant = false, .ble = false});
    }
}

void DeviceManager::autoConnectOnStopScan()
{
    // Nothing connects automatically when a scan ends.
}

// --- Log lines -------------------------------------------------------------------------------------

void DeviceManager::handleLog(int level, const std::string& text)
{
    // Lines that arrive while no listener is set are dropped, not kept for a later one.
    if (!m_logListener) {
        return;
    }
    std::string line = text;
    // Removes every line feed, inner ones too: "a\nb\n" arrives as "ab".
    std::erase(line, '\n');
    // The listener may replace itself while it runs.
    const auto listener = m_logListener;
    try {
        listener->onLogReceived(getLogLevel(level), line);
    } catch (const std::exception& error) {
        // A listener's failure must not end the main loop's turn.
        diagnostic(std::string("LogListener failed: ") + error.what());
    }
}

void DeviceManager::setLogListener(std::shared_ptr<LogListener> logListener)
{
    m_logListener = std::move(logListener);
}

// --- Derived publishers ----------------------------------------------------------------------------

Reactive::AnyPublisher<std::optional<float>, Reactive::Never> DeviceManager::powerPublisher() const
{
    // Runs each time the device set is published, so a new reading reaches subscribers with the
    // next publication of the set, not through the device's own publisher. The lambda captures
    // nothing and so does not depend on the manager's lifetime.
    return m_devices.publisher().map([](const DeviceSet& devices) -> std::optional<float> {
        const auto device = devices.powerConnected();
        // Empty both when no such device is connected and when it has sent no reading yet.
        return device ? device->power().get() : std::nullopt;
    });
}

Reactive::AnyPublisher<std::optional<float>, Reactive::Never> DeviceManager::cadencePublisher() const
{
    return m_devices.publisher().map([](const DeviceSet& devices) -> std::optional<float> {
        const auto device = devices.cadenceConnected();
        return device ? device->cadence().get() : std::nullopt;
    });
}

Reactive::AnyPublisher<std::optional<float>, Reactive::Never> DeviceManager::heartRatePublisher() const
{
    return m_devices.publisher().map([](const DeviceSet& devices) -> std::optional<float> {
        const auto device = devices.heartRateConnected();
        return device ? device->heartRate().get() : std::nullopt;
    });
}

// Passes on the speed the device itself reported; a speed worked out from power comes from
// Device::calculatedSpeed instead.
Reactive::AnyPublisher<std::optional<float>, Reactive::Never> DeviceManager::speedPublisher() const
{
    return m_devices.publisher().map([](const DeviceSet& devices) -> std::optional<float> {
        const auto device = devices.speedoMeterConnected();
        return device ? device->speed().get() : std::nullopt;
    });
}

// This and the following publishers send a filtered DeviceSet for each publication, even when the
// filtered result is the same as before.
Reactive::AnyPublisher<DeviceSet, Reactive::Never> DeviceManager::allConnectedPublisher() const
{
    return m_devices.publisher().map([](const DeviceSet& devices) { return devices.allConnected(); });
}

Reactive::AnyPublisher<DeviceSet, Reactive::Never> DeviceManager::allDisconnectedPublisher() const
{
    return m_devices.publisher().map([](const DeviceSet& devices) { return devices.allDisConnected(); });
}

Reactive::AnyPublisher<DeviceSet, Reactive::Never> DeviceManager::allConnectingPublisher() const
{
    return m_devices.publisher().map([](const DeviceSet& devices) { return devices.allConnecting(); });
}

Reactive::AnyPublisher<DeviceSet, Reactive::Never> DeviceManager::allReconnectingPublisher() const
{
    return m_devices.publisher().map([](const DeviceSet& devices) { return devices.allReconnecting(); });
}

Reactive::AnyPublisher<DeviceSet, Reactive::Never> DeviceManager::allSavedPublisher() const
{
    return m_devices.publisher().map([](const DeviceSet& devices) { return devices.allSaved(); });
}

} // namespace VexloConnDevice
