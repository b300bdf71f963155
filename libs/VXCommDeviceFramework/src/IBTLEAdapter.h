#pragma once

#include <memory>
#include <string>

#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

class IBTLE;
class INativeBTLEDevice;

/// The platform's Bluetooth LE central, owned by the Bluetooth LE stack.
/// Thread contract: called from library threads; reports (power, scan, discoveries) arrive on the
/// platform Bluetooth thread through the stack given to `setEventCallback` / `startScan`.
class IBTLEAdapter {
public:
    virtual ~IBTLEAdapter() = default;
    /// The central is powered on.
    [[nodiscard]] virtual bool isEnabled() const = 0;
    virtual void setEventCallback(IBTLE* stack) = 0;
    virtual void startScan(IBTLE* stack) = 0;
    virtual void stopScan() = 0;
    /// A peripheral object for a known identifier, or null; the caller owns it.
    [[nodiscard]] virtual std::unique_ptr<INativeBTLEDevice> createDevice(const std::string& identifier) = 0;
    [[nodiscard]] virtual CommsScanErrorCodes scanError() const = 0;
};

} // namespace VXCommDeviceFramework
