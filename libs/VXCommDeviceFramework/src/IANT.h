#pragma once

#include "IProtocol.h"

namespace VXCommDeviceFramework {

class ANTMsg;
class IDevice;

/// The ANT stack as devices see it (opening and closing channels, sending pages, requests).
/// Thread contract: devices call it from any library thread; the stack guards its own state.
class IANT : public IProtocol {
public:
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
};

} // namespace VXCommDeviceFramework
