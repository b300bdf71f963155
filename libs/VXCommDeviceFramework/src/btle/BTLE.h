#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "IBTLE.h"
#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

class IBTLEAdapter;
class IDeviceManager;
class IOsWrapper;
class IVXCommDeviceDelegate;

/// The Bluetooth LE protocol stack: owns the platform central, admits discovered peripherals that
/// the library can speak to and hands them to the device registry, turns power and scan reports
/// into protocol events, keeps a scan running while a registered device lives on advertisements,
/// and restores the Bluetooth LE side of remembered devices. It knows nothing of GATT traffic.
/// Thread contract: `run` on the worker, client calls on their own threads, adapter reports on
/// the central's queue; the flags are atomics and the stack holds no lock.
class BTLE final : public IBTLE {
public:
    /// Asks `wrapper` for the central once (it may have none).
    BTLE(IOsWrapper& wrapper, IDeviceManager& deviceManager);
    ~BTLE() override;
    BTLE(const BTLE&) = delete;
    BTLE& operator=(const BTLE&) = delete;

    // IProtocol
    [[nodiscard]] std::string name() const override { return "Bluetooth LE"; }
    void run() override;
    void init() override;
    [[nodiscard]] bool isEnabled() const override { return m_enabled.load(); }
    [[nodiscard]] bool isAvailable() const override;
    [[nodiscard]] bool isType(CommsProtocolId protocol) const override { return protocol == PROTOCOL_BTLE; }
    void startScan() override;
    void stopScan() override;
    void enable() override { m_enabled.store(true); }
    /// A running scan is not stopped.
    void disable() override { m_enabled.store(false); }
    [[nodiscard]] bool isScanning() const override { return m_scanning.load(); }
    void setEventDelegate(IVXCommDeviceDelegate* delegate) override { m_eventDelegate.store(delegate); }
    /// Restores one device from its "BTLE" object ("advertising", "id", "name"); throws the JSON
    /// reader's error for a missing or mistyped key.
    void addUserPreferences(const nlohmann::json& piece) override;
    [[nodiscard]] CommsScanErrorCodes scanError() const override { return m_scanErrorCode.load(); }

    // IBTLE
    void discoveryCb(const std::string& identifier, const std::string& name, int rssi,
                     const std::vector<std::string>& serviceUuids, const std::vector<std::uint8_t>& manufacturerData,
                     std::unique_ptr<INativeBTLEDevice> native) override;
    void eventCb(BtleEvent event) override;
    [[nodiscard]] std::unique_ptr<INativeBTLEDevice> createDevice(const std::string& identifier) override;

    /// The stack's value in the preferences: enabled and available.
    [[nodiscard]] bool preferencesValue() const { return isEnabled() && isAvailable(); }
    /// Whether a peripheral with this advertisement becomes a device of the library.
    [[nodiscard]] static bool isInteresting(const std::string& name, const std::vector<std::string>& serviceUuids,
                                            const std::vector<std::uint8_t>& manufacturerData);

private:
    void notify(CommsProtocolEvents event) const;

    std::unique_ptr<IBTLEAdapter> m_adapter; // fixed after construction
    IDeviceManager& m_deviceManager;
    std::atomic<IVXCommDeviceDelegate*> m_eventDelegate{nullptr};
    std::atomic<bool> m_enabled{true};
    std::atomic<bool> m_scanning{false};
    std::atomic<bool> m_scanForDevices{false};
    /// What the registry was last told of the radio: a report that repeats it changes nothing.
    std::atomic<bool> m_radioUsable{false};
    std::atomic<CommsScanErrorCodes> m_scanErrorCode{SCAN_ERROR_NONE};
};

} // namespace VXCommDeviceFramework
