#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <VXCommDeviceFramework/AntNetworkKeys.h>

namespace VXCommDeviceFramework {

class IANT;
class ANTMsg;

/// An ANT radio as the ANT stack, its channel manager and its network table drive it. No real
/// radio is supplied on Linux; the simulated radio stands in for one.
/// Thread contract: called by the ANT stack's threads; the adapter calls back into the stack it
/// was started with (`processMsg`, `antEventCb`).
class IANTAdapter {
public:
    virtual ~IANTAdapter() = default;
    [[nodiscard]] virtual bool isAvailable() const = 0;
    /// Second step of the stack's init: the stack receives the callbacks.
    virtual void start(IANT& stack) = 0;
    /// First step of the stack's init.
    virtual void attach(IANT& stack) = 0;
    virtual void startScan() = 0;
    virtual void stopScan() = 0;
    /// Called on each worker pass.
    virtual void run() = 0;
    /// 0 while not yet known.
    [[nodiscard]] virtual int maxChannels() const = 0;
    [[nodiscard]] virtual int maxNetworks() const = 0;
    /// Loads `key`, the key of network `network`, into network number `number`.
    virtual void setNetworkKey(int network, int number, const AntNetworkKeys::Key& key) = 0;
    /// Opens a receiving channel on 2400 + rf MHz; 0 is a wildcard; period in 1/32768 s (0 for
    /// search and update channels).
    virtual void openChannel(int channel, int number, int rf, int period, int deviceType, int deviceNumber,
                             int transmissionType) = 0;
    /// Repeat calls are harmless.
    virtual void closeChannel(int channel, int deviceNumber, int deviceType) = 0;
    virtual void sendMsg(const ANTMsg& message) = 0;
    virtual void startFirmwareUpdate(bool legacy, const std::vector<std::uint8_t>& antFsKey, int first, int second,
                                     int rf) = 0;
    /// Once per start-up.
    virtual void adapterReady() = 0;
    virtual void setCapabilities(int channels, int networks) = 0;
    [[nodiscard]] virtual int channelRf(int channel) const = 0;
    [[nodiscard]] virtual int channelDeviceNumber(int channel) const = 0;
    virtual void setChannelOpen(int channel, bool open) = 0;
    [[nodiscard]] virtual int scanError() const = 0;
    /// Ends every call into the stack; returns once none is running (the stack calls it before it
    /// deletes the adapter).
    virtual void stop() {}
    /// Keys the stack uses when the settings give none: empty for a real radio; the simulated
    /// radio's own test values.
    [[nodiscard]] virtual AntNetworkKeys fallbackNetworkKeys() const { return {}; }
};

} // namespace VXCommDeviceFramework
