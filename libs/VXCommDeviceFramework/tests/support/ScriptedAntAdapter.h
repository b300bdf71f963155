/*
 * Plays the parts around an ANT stack: the radio below it, the wrapper that supplies the radio,
 * the registry it reports to and a device it feeds. Each recorder writes calls as text into its
 * own CallLog, so order is known within one recorder but not between two. The stack takes the
 * adapter from AntOsWrapper and passes itself to `start`; from then on a test can act as the radio
 * through the adapter's `stack` pointer.
 */
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "ANTMsg.h"
#include "IANTAdapter.h"
#include "IBTLEAdapter.h"
#include "IDevice.h"
#include "IDeviceManager.h"
#include "IOsWrapper.h"

namespace VXCommDeviceFramework::test {

/// Network keys for the tests (every network the stack searches, and ANT-FS).
inline AntNetworkKeys testKeys()
{
    // Each key starts with a different byte, which is the one `setNetworkKey` logs, so a line
    // tells which key was loaded.
    AntNetworkKeys keys;
    keys.antPlus = AntNetworkKeys::Key{0xA1};
    keys.vexloPrivate = AntNetworkKeys::Key{0xB2};
    keys.saris = AntNetworkKeys::Key{0x5A};
    keys.antFs = AntNetworkKeys::Key{0xF5};
    return keys;
}

/// Calls recorded as text, in order, from any thread.
class CallLog {
public:
    void add(std::string line)
    {
        std::lock_guard guard(m_mutex);
        m_calls.push_back(std::move(line));
    }
    /// Every call since the last take.
    std::vector<std::string> take()
    {
        std::lock_guard guard(m_mutex);
        // The list is swapped out under the lock, so a line added by another thread lands either
        // in this result or in the next one.
        return std::exchange(m_calls, {});
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_calls;
};

/// An ANT radio that records what the stack asks of it as text and answers nothing by itself:
/// a test plays the radio's side by calling the stack.
class ScriptedAntAdapter final : public IANTAdapter {
public:
    bool isAvailable() const override { return true; }
    void start(IANT& stack) override
    {
        add("start");
        // Not owned. It stays null until `start` is called, and `attach` does not set it. The
        // parameter hides the member, hence `this`.
        this->stack = &stack;
    }
    void attach(IANT&) override { add("attach"); }
    void startScan() override { add("startScan"); }
    void stopScan() override { add("stopScan"); }
    void run() override {}
    int maxChannels() const override { return channels; }
    int maxNetworks() const override { return networks; }
    void setNetworkKey(int network, int number, const AntNetworkKeys::Key& key) override
    {
        add(fmt::format("key {} -> {} ({:02x})", network, number, key[0]));
    }
    void openChannel(int channel, int number, int rf, int period, int deviceType, int deviceNumber, int) override
    {
        // Channel 1 on network 0 with rf 57, period 8070, type 0x78 and number 0x1234 reads "open
        // 1 net 0 rf 57 period 8070 dev 78-1234". The last argument is not logged.
        add(fmt::format("open {} net {} rf {} period {} dev {:02x}-{:04x}", channel, number, rf, period, deviceType,
                        deviceNumber));
        std::lock_guard guard(m_mutex);
        // Opening a channel again replaces its entry.
        m_channels[channel] = {rf, deviceNumber};
    }
    void closeChannel(int channel, int deviceNumber, int deviceType) override
    {
        // The entry in `m_channels` remains, so `channelRf` and `channelDeviceNumber` still answer
        // with the last opened values after a close.
        add(fmt::format("close {} dev {:02x}-{:04x}", channel, deviceType, deviceNumber));
    }
    void sendMsg(const ANTMsg& message) override { add(fmt::format("send {}", message.toString())); }
    void startFirmwareUpdate(bool legacy, const std::vector<std::uint8_t>& key, int a, int b, int rf) override
    {
        // Only the length and last byte of the key are logged, in decimal. The key must not be
        // empty, because `back` on an empty vector is undefined.
        add(fmt::format("firmware {} {} {} {} {} {}", legacy, key.size(), key.back(), a, b, rf));
    }
    void adapterReady() override { add("ready"); }
    void setCapabilities(int channels, int networks) override
    {
        // Logged only. The parameters hide the members of the same name, so `maxChannels` and
        // `maxNetworks` keep returning what the test set.
        add(fmt::format("capabilities {} {}", channels, networks));
    }
    int channelRf(int channel) const override
    {
        std::lock_guard guard(m_mutex);
        const auto found = m_channels.find(channel);
        // A channel that was never opened gives 0.
        return found == m_channels.end() ? 0 : found->second.first;
    }
    int channelDeviceNumber(int channel) const override
    {
        std::lock_guard guard(m_mutex);
        const auto found = m_channels.find(channel);
        return found == m_channels.end() ? 0 : found->second.second;
    }
    void setChannelOpen(int channel, bool open) override { add(fmt::format("channelOpen {} {}", channel, open)); }
    int scanError() const override { return 7; }

    std::vector<std::string> take() { return m_log.take(); }

    // Limits reported to the stack; a test that wants others changes them before the stack asks.
    int channels = 8;
    int networks = 3;
    IANT* stack = nullptr;

private:
    void add(std::string line) { m_log.add(std::move(line)); }
    CallLog m_log;
    mutable std::mutex m_mutex;                    // guards m_channels
    std::map<int, std::pair<int, int>> m_channels; // rf, device number
};

/// Hands the stack one ANT adapter (or none).
class AntOsWrapper final : public IOsWrapper {
public:
    explicit AntOsWrapper(std::unique_ptr<IANTAdapter> adapter) : m_adapter(std::move(adapter)) {}
    std::unique_ptr<IBTLEAdapter> getBTLEAdapter() override { return nullptr; }
    // Gives the adapter away, so a second call returns null. A test that needs the adapter later
    // has to keep a raw pointer before handing it over.
    std::unique_ptr<IANTAdapter> getANTAdapter() override { return std::move(m_adapter); }

private:
    std::unique_ptr<IANTAdapter> m_adapter;
};

/// A registry that records the stack's reports as text.
class AntRegistry final : public IDeviceManager {
public:
    // Bluetooth LE discoveries are ignored, and the native device passed along is destroyed when
    // the call ends.
    void addDevice(const std::string&, const std::string&, int, const std::vector<std::string>&,
                   const std::vector<std::uint8_t>&, std::unique_ptr<INativeBTLEDevice>) override
    {}
    void addDevice(int network, int rf, int deviceType, int deviceNumber) override
    {
        // Type 0x78 with number 7 on network 0 and rf 57 reads "add net 0 rf 57 dev 78-0007". The
        // overload below logs "msg" and the message text instead, which tells the two apart.
        add(fmt::format("add net {} rf {} dev {:02x}-{:04x}", network, rf, deviceType, deviceNumber));
    }
    void addDevice(int network, int rf, const ANTMsg& message) override
    {
        add(fmt::format("add net {} rf {} msg {}", network, rf, message.toString()));
    }
    bool needBtleScanning() const override { return false; }
    void setProtocolStack(CommsProtocolId, std::shared_ptr<IProtocol>) override {}
    void setProtocolStatus(CommsProtocolId protocol, bool enabled) override
    {
        // The cast gives fmt a plain integer, so the protocol appears as its number and the flag
        // as "true" or "false".
        add(fmt::format("status {} {}", static_cast<int>(protocol), enabled));
    }
    std::vector<std::string> take() { return m_log.take(); }

private:
    void add(std::string line) { m_log.add(std::move(line)); }
    CallLog m_log;
};

/// A device that records what the stack hands it as text.
class AntRecordingDevice final : public IDevice {
public:
    int getHandler() const override { return 1; }
    std::string getId() const override { return "0001"; }
    void addService(const std::string&) override {}
    void addServiceCharacteristic(std::string, std::string, std::uint8_t) override {}
    void deviceEvent(NativeDeviceEvents event, int value) override
    {
        // The value is in hexadecimal: 16 appears as "10", and -1 as "-1".
        add(fmt::format("event {} {:02x}", static_cast<int>(event), value));
    }
    void incomingMsg(const ANTMsg& msg) override { add(fmt::format("msg {}", msg.toString())); }
    void incomingValue(int deviceType, int valueType, int value) override
    {
        // Starts with "value" and the overload below with "sensor", so a test can see which of the
        // two the stack chose. Only the device type is in hexadecimal.
        add(fmt::format("value {:02x} {} {}", deviceType, valueType, value));
    }
    void incomingValue(int deviceType, CommsSensorType sensor, float value) override
    {
        add(fmt::format("sensor {:02x} {} {}", deviceType, static_cast<int>(sensor), value));
    }
    void incomingMsg(const BTLEMsg&) override {}
    void updatedConfig(CommsConfigType, float) override {}
    int manufacturer() const override { return 0; }
    int modelNumber() const override { return 0; }
    std::vector<std::string> take() { return m_log.take(); }

private:
    void add(std::string line) { m_log.add(std::move(line)); }
    CallLog m_log;
};

} // namespace VXCommDeviceFramework::test
