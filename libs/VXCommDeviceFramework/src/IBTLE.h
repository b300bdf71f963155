#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "IProtocol.h"

namespace VXCommDeviceFramework {

class INativeBTLEDevice;

/// What the platform central reports to the Bluetooth LE stack.
enum BtleEvent : std::int32_t {
    BTLE_ADAPTER_CONNECTED = 0,    ///< the central is powered on
    BTLE_ADAPTER_DISCONNECTED = 1, ///< the central is in any other state
    BTLE_SCAN_STARTED = 2,
    BTLE_SCAN_ERROR = 3, ///< a scan did not start
    BTLE_SCAN_STOPPED = 4,
};

/// The Bluetooth LE stack as devices and the platform central see it.
/// Thread contract: any library thread; the central calls `eventCb` and `discoveryCb` on its own
/// queue (and `eventCb` synchronously inside its startScan / stopScan).
class IBTLE : public IProtocol {
public:
    /// One advertisement. Ownership of `native` passes to the stack, which keeps it (handing it
    /// to the registry) or releases it. The default drops the report.
    virtual void discoveryCb(const std::string& identifier, const std::string& name, int rssi,
                             const std::vector<std::string>& serviceUuids,
                             const std::vector<std::uint8_t>& manufacturerData,
                             std::unique_ptr<INativeBTLEDevice> native);
    /// A power or scan report of the central. The default ignores it.
    virtual void eventCb(BtleEvent event);
    /// A new peripheral object for a known identifier (the radio was switched back on), or null.
    [[nodiscard]] virtual std::unique_ptr<INativeBTLEDevice> createDevice(const std::string& identifier) = 0;
};

} // namespace VXCommDeviceFramework
