#pragma once

#include "IProtocol.h"

#include <memory>
#include <string>

namespace VXCommDeviceFramework {

class INativeBTLEDevice;

/// The Bluetooth LE stack as devices see it.
/// Thread contract: any library thread.
class IBTLE : public IProtocol {
public:
    /// A new peripheral object for a known identifier (the radio was switched back on), or null.
    [[nodiscard]] virtual std::unique_ptr<INativeBTLEDevice> createDevice(const std::string& identifier) = 0;
};

} // namespace VXCommDeviceFramework
