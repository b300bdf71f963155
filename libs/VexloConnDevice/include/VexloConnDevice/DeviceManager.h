#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "VexloConnDevice/ButtonEvent.h"
#include "VexloConnDevice/CategoryDevice.h"
#include "VexloConnDevice/Device.h"
#include "VexloConnDevice/DeviceManagerError.h"
#include "VexloConnDevice/DeviceManagerProtocol.h"
#include "VexloConnDevice/DeviceSet.h"
#include "VexloConnDevice/DeviceValue.h"
#include "VexloConnDevice/LogListener.h"
#include "VexloConnDevice/ScanningStatus.h"
#include "VexloConnDevice/VexloConnDeviceExport.h"
#include <Dispatch/DispatchQueue.h>
#include <Dispatch/Scheduler.h>
#include <Reactive/AnyCancellable.h>
#include <Reactive/AnyPublisher.h>
#include <Reactive/CancellableSet.h>
#include <Reactive/ObservableObjectPublisher.h>
#include <Reactive/Published.h>
#include <VXCommDeviceFramework/VXCommDeviceBindingProtocol.h>
#include <VXCommDeviceFramework/VXCommDeviceDelegate.h>

namespace VexloConnDevice {

/// The facade over the device library's binding: one Device per reported device, kept in the
/// published set `devices`, with scanning, connecting, queued disconnecting, periodic
/// reconnecting, one connected source per kind of value, trainer settings and preferences.
///
/// It is the library's delegate: each callback, whatever thread the library calls it on, only
/// schedules its handling on the main queue (in call order, never inline), so all state changes
/// and every publication happen there. Reconnection runs at most every 10 s and the
/// disconnection queue is worked off at most every 1 s, both on the main queue's clock.
/// Create it with create(); it registers itself as the binding's delegate, and the binding keeps
/// it alive from then on.
/// Thread contract: call every member from the main thread (setBle from any); the four callbacks
/// from any thread.
class VEXLOCONNDEVICE_EXPORT DeviceManager final : public VXCommDeviceFramework::VXCommDeviceDelegate,
                                                   public DeviceManagerProtocol,
                                                   public std::enable_shared_from_this<DeviceManager> {
    struct Token {};

public:
    /// Receives the manager's diagnostic lines (not log lines); standard output by default.
    using DiagnosticSink = std::function<void(std::string_view line)>;

    /// Prefix of the manager's diagnostic lines.
    static constexpr std::string_view TAG = "DEVICE_MANAGER: ";
    /// User-defaults key under which the application keeps saveUserPreferences()'s text.
    static constexpr std::string_view preferencesKey = "VXCommPreferences";
    /// Handle of the watch heart-rate source; the library never uses it.
    static constexpr std::int32_t APPLE_WATCH_DEVICE_ID = kAppleWatchDeviceId;

    /// Builds the manager over `binding` (which must not be null), starts its reconnection and
    /// cancellation subscriptions on `mainQueue` (which must outlive it) and sets it as the
    /// binding's delegate. Adds no protocol and starts no scan.
    [[nodiscard]] static std::shared_ptr<DeviceManager>
    create(std::shared_ptr<VXCommDeviceFramework::VXCommDeviceBindingProtocol> binding,
           Dispatch::Scheduler& mainQueue = Dispatch::DispatchQueue::main(), DiagnosticSink diagnostics = {});

    DeviceManager(Token, std::shared_ptr<VXCommDeviceFramework::VXCommDeviceBindingProtocol> binding,
                  Dispatch::Scheduler& mainQueue, DiagnosticSink diagnostics);
    DeviceManager(const DeviceManager&) = delete;
    DeviceManager& operator=(const DeviceManager&) = delete;
    ~DeviceManager() override;

    /// This framework's version text.
    [[nodiscard]] static std::string getVersion();

    // --- Published state (announced on objectWillChange(), then published, then stored) -------

    [[nodiscard]] const Reactive::ObservableObjectPublisher& objectWillChange() const noexcept
    {
        return m_objectWillChange;
    }
    [[nodiscard]] Reactive::Published<DeviceSet>& devices() noexcept { return m_devices; }
    /// Bluetooth LE on or off; none until the library first reports it.
    [[nodiscard]] Reactive::Published<std::optional<bool>>& bleCurrentStatus() noexcept { return m_bleCurrentStatus; }
    /// The last failure; none when cleared.
    [[nodiscard]] Reactive::Published<std::optional<DeviceManagerError>>& managerError() noexcept
    {
        return m_managerError;
    }
    /// None until the first scan event.
    [[nodiscard]] Reactive::Published<std::optional<ScanningStatus>>& scanningCurrentStatus() noexcept
    {
        return m_scanningCurrentStatus;
    }
    /// Devices queued for disconnection; worked off at most once a second.
    [[nodiscard]] Reactive::Published<DeviceSet>& devicesToDisconnect() noexcept { return m_devicesToDisconnect; }
    /// Never produced by the manager; clients may publish on it.
    [[nodiscard]] Reactive::Published<std::optional<ButtonEvent>>& receivedButtonEvent() noexcept
    {
        return m_receivedButtonEvent;
    }

    // --- Plain state ----------------------------------------------------------------------------

    [[nodiscard]] bool autoMode() const noexcept { return m_autoMode; }
    /// Set by clients; the scan event that ends the last running scan clears it.
    void setAutoMode(bool autoMode) noexcept { m_autoMode = autoMode; }
    /// Saved preferences are being restored.
    [[nodiscard]] bool recoverMode() const noexcept { return m_recoverMode; }
    void setRecoverMode(bool recoverMode) noexcept { m_recoverMode = recoverMode; }
    [[nodiscard]] const std::optional<DeviceValue>& lastTargetPower() const noexcept { return m_lastTargetPower; }
    void setLastTargetPower(std::optional<DeviceValue> value) { m_lastTargetPower = std::move(value); }
    [[nodiscard]] const std::optional<DeviceValue>& lastBasicResistance() const noexcept
    {
        return m_lastBasicResistance;
    }
    void setLastBasicResistance(std::optional<DeviceValue> value) { m_lastBasicResistance = std::move(value); }
    [[nodiscard]] VXCommDeviceFramework::VXCommDeviceBindingProtocol& vxCommDeviceBinding() const noexcept
    {
        return *m_binding;
    }
    [[nodiscard]] const std::shared_ptr<LogListener>& logListener() const noexcept { return m_logListener; }

    // --- Derived publishers: each read makes a new publisher over devices(); they emit the
    //     current value at once, then once per publication of devices(), on its thread. ---------

    /// Power of powerConnected(); none without that device or its value.
    [[nodiscard]] Reactive::AnyPublisher<std::optional<float>, Reactive::Never> powerPublisher() const;
    /// Cadence of cadenceConnected().
    [[nodiscard]] Reactive::AnyPublisher<std::optional<float>, Reactive::Never> cadencePublisher() const;
    /// Heart rate of heartRateConnected().
    [[nodiscard]] Reactive::AnyPublisher<std::optional<float>, Reactive::Never> heartRatePublisher() const;
    /// Speed of speedoMeterConnected().
    [[nodiscard]] Reactive::AnyPublisher<std::optional<float>, Reactive::Never> speedPublisher() const;
    [[nodiscard]] Reactive::AnyPublisher<DeviceSet, Reactive::Never> allConnectedPublisher() const;
    [[nodiscard]] Reactive::AnyPublisher<DeviceSet, Reactive::Never> allDisconnectedPublisher() const;
    /// State `connecting` or `reconnecting`.
    [[nodiscard]] Reactive::AnyPublisher<DeviceSet, Reactive::Never> allConnectingPublisher() const;
    [[nodiscard]] Reactive::AnyPublisher<DeviceSet, Reactive::Never> allReconnectingPublisher() const;
    [[nodiscard]] Reactive::AnyPublisher<DeviceSet, Reactive::Never> allSavedPublisher() const;

    // --- The library's callbacks (any thread; handled later on the main queue) ----------------

    void protocolCallback(int event, int protocol) override;
    void deviceCallback(int event, int dev, const std::string& name, const std::string& globalId,
                        int category) override;
    void newValueCallback(int type, float value, int dev) override;
    void logCallback(int level, const std::string& text) override;

    // --- Subscriptions -------------------------------------------------------------------------

    /// Starts the reconnection and cancellation subscriptions, then registers as the delegate.
    /// create() runs it once.
    void setup();
    /// (Re)starts the reconnection subscription, replacing an earlier one.
    void bindingReconnections();
    /// Adds a cancellation subscription (a second call adds a second one).
    void bindingCancelConnections();

    // --- DeviceManagerProtocol -------------------------------------------------------------------

    void setLogListener(std::shared_ptr<LogListener> logListener) override;
    [[nodiscard]] std::string saveUserPreferences() override;
    /// Ignored while a scan runs or a restore is in progress; otherwise stops scanning, forgets
    /// every device and hands the text to the library, which reports each device as loaded.
    void recoverUserPreferences(const std::string& preferences) override;
    /// Empties devices() (published once) and flushes the library's device cache.
    void removeDevices() override;
    void removeDisconnectedDevices() override;
    /// Clears recoverMode, resets the flags of devices not connected, and restarts the scan.
    void startScanning() override;
    void stopScanning() override;
    /// Cancels a pending disconnection of the device and, unless it is connected or connecting,
    /// asks the library to activate it (never for the watch source).
    void connectDevice(const std::shared_ptr<Device>& device) override;
    /// Queues every device for disconnection.
    void disconnectAllDevices() override;
    /// Adds or removes the binding's Bluetooth LE protocol. The one member callable from any
    /// thread: it touches none of the manager's state, and adding the protocol probes the adapter
    /// over D-Bus, which the main thread must not wait for.
    void setBle(bool enabled) override;
    [[nodiscard]] bool isScanning() override;
    /// Values beyond the library's 32-bit range are clamped to it.
    void setScanningTimeout(std::int64_t timeout) override;
    [[nodiscard]] bool supportsConfigValueBasicResistance(const Device& device) override;
    void setConfigValueBasicResistance(float value) override;
    [[nodiscard]] bool supportsConfigValueTargetPower(const Device& device) override;
    void setConfigValueTargetPower(float value) override;
    [[nodiscard]] bool supportsConfigValueSlope(const Device& device) override;
    void setConfigValueSlope(float value) override;
    [[nodiscard]] bool supportsConfigValueUserWeigth(const Device& device) override;
    void setConfigValueUserWeigth(float value) override;
    [[nodiscard]] bool supportsConfigValueBikeWeigth(const Device& device) override;
    void setConfigValueBikeWeigth(float value) override;
    [[nodiscard]] bool supportsConfigValueWheelSize(const Device& device) override;
    void setConfigValueWheelSize(float value) override;
    [[nodiscard]] bool supportsConfigGearRatio(const Device& device) override;
    void setConfigGearRatio(float value) override;
    [[nodiscard]] std::string getFirmwareVersion(const Device& device) override;
    [[nodiscard]] std::string getSerialNumber(const Device& device) override;
    [[nodiscard]] std::string getHardware(const Device& device) override;
    [[nodiscard]] bool isVexlo(const Device& device) override;
    [[nodiscard]] bool isVexloBike(const Device& device) override;
    /// Only the library's concrete binding takes Bluetooth parameters; other bindings ignore it.
    void loadBTLEParameters(const std::string& parameters) override;

    // --- Further operations ----------------------------------------------------------------------

    /// Queues the device for disconnection (replacing an equal one); the library is told later.
    void addToDisconnectProcess(const std::shared_ptr<Device>& device);
    /// Marks the device disconnected; keeps it listed only when it was discovered in this scan.
    void forget(const std::shared_ptr<Device>& device);
    /// Devices the application wants back: all go to `reconnecting` (the watch to `connected`)
    /// and join devices() in one publication.
    void insertDevices(const DeviceSet& toReconnect);
    /// The library can steer the device (target power or basic resistance).
    [[nodiscard]] bool isControllable(std::int32_t deviceId);
    /// Inserts or replaces the watch source in devices(); the library is not told.
    void update(const std::shared_ptr<Device>& watchDevice);
    /// Removes the watch source from devices(); the library is not told.
    void remove(const Device& watchDevice);
    /// Stores a target power the trainer reported into the device with that handle.
    void onTargetPowerReceived(std::int32_t deviceId, float value);
    /// Stores a reported basic resistance one main-queue turn later, after work already waiting.
    void onBasicResistanceReceived(std::int32_t deviceId, float value);

private:
    void handleProtocolEvent(int event, int protocol);
    void onProtocolChanged(int event, bool ble, bool ant);
    void onScanChanged(int event, int protocolId, bool ble, bool ant);
    void autoConnectOnStopScan();
    void handleLog(int level, const std::string& text);

    void handleDeviceEvent(int event, int handle, const std::string& name, const std::string& globalId, int category);
    void onDeviceLoaded(const std::shared_ptr<Device>& device);
    void onDeviceDiscovered(const std::shared_ptr<Device>& device);
    void onDeviceUpdated(const std::shared_ptr<Device>& device);
    void onDeviceConnected(const std::shared_ptr<Device>& device);
    void onDeviceDisconnected(const std::shared_ptr<Device>& device);
    void onDeviceDisconnectedByFailed(const std::shared_ptr<Device>& device);
    void disconnectWithSameCategory(const std::shared_ptr<Device>& device);

    void handleValue(int type, float value, int handle);

    void reconnect(const DeviceSet& reconnecting);
    void disconnect(const std::shared_ptr<Device>& device);

    /// Runs `change` on a copy of devices() and publishes the result.
    template <class Change>
    void modifyDevices(Change change);
    template <class Change>
    void modifyDevicesToDisconnect(Change change);
    /// Runs `work(manager)` later on the main queue, while the manager lives.
    template <class Work>
    void onMain(Work work);
    void diagnostic(std::string_view line) const;

    Reactive::ObservableObjectPublisher m_objectWillChange;
    Reactive::Published<DeviceSet> m_devices{m_objectWillChange, DeviceSet{}};
    Reactive::Published<std::optional<bool>> m_bleCurrentStatus{m_objectWillChange, std::nullopt};
    Reactive::Published<std::optional<DeviceManagerError>> m_managerError{m_objectWillChange, std::nullopt};
    Reactive::Published<std::optional<ScanningStatus>> m_scanningCurrentStatus{m_objectWillChange, std::nullopt};
    Reactive::Published<DeviceSet> m_devicesToDisconnect{m_objectWillChange, DeviceSet{}};
    bool m_autoMode = false;
    bool m_recoverMode = false;
    std::optional<DeviceValue> m_lastTargetPower;
    std::optional<DeviceValue> m_lastBasicResistance;
    Reactive::Published<std::optional<ButtonEvent>> m_receivedButtonEvent{m_objectWillChange, std::nullopt};
    const std::shared_ptr<VXCommDeviceFramework::VXCommDeviceBindingProtocol> m_binding;
    std::shared_ptr<LogListener> m_logListener;
    Dispatch::Scheduler& m_main;
    DiagnosticSink m_diagnostics;
    Reactive::AnyCancellable m_reconnectSubscriber;
    /// Last, so the subscriptions end before the state they use.
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloConnDevice
