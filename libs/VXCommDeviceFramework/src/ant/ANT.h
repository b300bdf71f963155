#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

#include "IANT.h"
#include <VXCommDeviceFramework/AntNetworkKeys.h>
#include <VXCommDeviceFramework/Clock.h>

namespace VXCommDeviceFramework {

class ANTChannel;
class ANTNetwork;
class IANTAdapter;
class IDeviceManager;
class IOsWrapper;

/// The ANT protocol stack: turns the radio's messages and events into new-device reports,
/// message delivery to the device owning an ANT device number and protocol events, and forwards
/// device requests to its channel manager. Without a radio, or without the ANT+ network key
/// (a setting), it reports itself unavailable, fails every scan and drops device requests.
/// Thread contract: every operation may be called from any thread (the radio calls `processMsg`
/// and `antEventCb` on its own); one lock guards the stack's members and is released before
/// devices, the registry or the delegate are called.
class ANT final : public IANT {
public:
    /// Asks `wrapper` for the radio once. `keys` empty: the radio's fallback keys (the simulated
    /// radio's test values; none for a real radio).
    ANT(IOsWrapper& wrapper, IDeviceManager& deviceManager, std::shared_ptr<Clock> clock, AntNetworkKeys keys);
    ~ANT() override;
    ANT(const ANT&) = delete;
    ANT& operator=(const ANT&) = delete;

    // IProtocol
    [[nodiscard]] std::string name() const override { return "ANT"; }
    void run() override;
    void init() override;
    [[nodiscard]] bool isEnabled() const override { return m_enabled.load(); }
    [[nodiscard]] bool isAvailable() const override;
    [[nodiscard]] bool isType(CommsProtocolId protocol) const override { return protocol == PROTOCOL_ANT; }
    void startScan() override;
    void stopScan() override;
    void enable() override { m_enabled.store(true); }
    void disable() override { m_enabled.store(false); }
    [[nodiscard]] bool isScanning() const override { return m_scanning.load(); }
    void setEventDelegate(IVXCommDeviceDelegate* delegate) override { m_eventDelegate.store(delegate); }
    void addUserPreferences(const nlohmann::json& piece) override;
    [[nodiscard]] CommsScanErrorCodes scanError() const override;
    /// Stops the radio (joining its thread) and the channel manager and forgets every device, so
    /// no device is reached again however long devices keep the stack; later requests do nothing.
    void shutdown() override;

    // IANT
    void processMsg(ANTMsg msg, int channel) override;
    void antEventCb(AntEvent event, int value) override;
    void antPlusAndroidEventCb(AntEvent event, int deviceNumber, int deviceType) override;
    void antPlusAndroidCb(int deviceNumber, int deviceType, int valueType, int value) override;
    void antPlusAndroidCb(int deviceNumber, int deviceType, CommsSensorType sensor, float value) override;
    void openChannel(int network, int rf, int period, int deviceNumber, int deviceType, IDevice* device) override;
    void closeChannel(int deviceNumber, int deviceType) override;
    void requestPageId(int deviceNumber, int deviceType, int page) override;
    void sendMsg(int deviceNumber, int deviceType, ANTMsg& msg) override;
    void cancelRequestMsg(int deviceNumber, int page) override;
    [[nodiscard]] int lastCommandTx(int deviceNumber, int deviceType) override;
    [[nodiscard]] bool isScanningChannel(int channel) const override;
    void firmwareUpdate(int type) override;
    void associateDevice(int deviceNumber, IDevice* device) override;
    [[nodiscard]] nlohmann::json getUserPreferences(int deviceNumber) override;

    [[nodiscard]] bool isReady() const { return m_ready.load(); }
    /// The stack's value in the preferences: every stored configuration, or `value` unchanged
    /// while no channel manager exists.
    void toJson(nlohmann::json& value) const;
    /// The channel manager while the radio is connected (null otherwise); for tests and tools.
    [[nodiscard]] std::shared_ptr<ANTChannel> channelManager() const;
    [[nodiscard]] std::shared_ptr<ANTNetwork> networkTable() const;

private:
    [[nodiscard]] IDevice* findDevice(int deviceNumber) const;
    [[nodiscard]] bool hasKeys() const;
    void notify(CommsProtocolEvents event) const;
    void channelResponse(const ANTMsg& msg);
    void channelEventMsg(const ANTMsg& msg);
    void dataMessage(const ANTMsg& msg);
    void adapterConnected();
    void adapterDisconnected();

    IDeviceManager& m_deviceManager;
    std::unique_ptr<IANTAdapter> m_adapter; // fixed after construction
    std::shared_ptr<Clock> m_clock;
    AntNetworkKeys m_keys;
    mutable std::mutex m_mutex;                   // guards the members below up to the atomics
    std::shared_ptr<ANTNetwork> m_network;        // while the radio is connected
    std::shared_ptr<ANTChannel> m_channelManager; // while the radio is connected
    std::map<int, IDevice*> m_devices;            // an entry, once made, is never replaced
    bool m_shutDown = false;                      // no entry is made once set
    nlohmann::json m_pendingPreferences;          // configurations received while disconnected
    std::atomic<IVXCommDeviceDelegate*> m_eventDelegate{nullptr};
    std::atomic<bool> m_enabled{true};
    std::atomic<bool> m_scanning{false};
    std::atomic<bool> m_scanStartReported{false};
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_scanFinishedReported{true};
    std::atomic<int> m_lastScanError{0};
};

} // namespace VXCommDeviceFramework
