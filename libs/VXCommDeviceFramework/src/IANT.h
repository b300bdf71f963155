#pragma once

#include <nlohmann/json_fwd.hpp>

#include "IProtocol.h"

namespace VXCommDeviceFramework {

class ANTMsg;
class IDevice;

/// Events of the ANT stack; the adapter passes these numbers to `antEventCb`.
enum AntEvent : int {
    ANT_EVENT_ADAPTER_CONNECTED = 0,
    ANT_EVENT_ADAPTER_DISCONNECTED = 1,
    ANT_EVENT_CHANNEL_OPENED = 2,
    ANT_EVENT_CHANNEL_OPEN_FAILED = 3,
    ANT_EVENT_CHANNEL_CLOSED = 4,
    ANT_EVENT_MAX_CHANNELS = 5,
    ANT_EVENT_MAX_NETWORKS = 6,
    ANT_EVENT_TX_SUCCESS = 7,
    ANT_EVENT_TX_FAILED = 8,
    ANT_EVENT_DEVICE_FOUND = 9,
    ANT_EVENT_ADAPTER_READY = 10,
    ANT_EVENT_RX_FAILED = 11,  ///< stack to channel manager only
    ANT_EVENT_RX_DATA = 12,    ///< stack to channel manager only
    ANT_EVENT_COLLISION = 13,  ///< stack to channel manager only
    ANT_EVENT_TX_STARTED = 14, ///< stack to channel manager only
};

/// The ANT stack as devices see it (opening and closing channels, sending pages, requests).
/// Thread contract: devices call it from any library thread; the stack guards its own state.
class IANT : public IProtocol {
public:
    /// One message from the radio (adapter thread); `channel` is the channel it arrived on.
    virtual void processMsg(ANTMsg msg, int channel) = 0;
    /// One adapter event (adapter thread); `value` per event (channel, count, or -1).
    virtual void antEventCb(AntEvent event, int value) = 0;
    /// A radio that decodes ANT+ data itself reports channel events by device.
    virtual void antPlusAndroidEventCb(AntEvent event, int deviceNumber, int deviceType) = 0;
    /// A radio that decodes ANT+ data itself reports values.
    virtual void antPlusAndroidCb(int deviceNumber, int deviceType, int valueType, int value) = 0;
    virtual void antPlusAndroidCb(int deviceNumber, int deviceType, CommsSensorType sensor, float value) = 0;
    /// Opens the channel of one profile of a device; the stack reports to `device` from then on.
    virtual void openChannel(int network, int rf, int period, int deviceNumber, int deviceType, IDevice* device) = 0;
    virtual void closeChannel(int deviceNumber, int deviceType) = 0;
    /// Asks the device for a data page (a common page-70 request).
    virtual void requestPageId(int deviceNumber, int deviceType, int page) = 0;
    virtual void sendMsg(int deviceNumber, int deviceType, ANTMsg& msg) = 0;
    /// Drops queued requests for that page.
    virtual void cancelRequestMsg(int deviceNumber, int page) = 0;
    [[nodiscard]] virtual int lastCommandTx(int deviceNumber, int deviceType) = 0;
    /// The channel is a wildcard search channel.
    [[nodiscard]] virtual bool isScanningChannel(int channel) const = 0;
    virtual void firmwareUpdate(int type) = 0;
    /// Maps the device number to a device restored from the preferences.
    virtual void associateDevice(int deviceNumber, IDevice* device) = 0;
    /// The stored channel configurations of a device (array of objects), or null.
    [[nodiscard]] virtual nlohmann::json getUserPreferences(int deviceNumber) = 0;
};

} // namespace VXCommDeviceFramework
