#include "IBTLE.h"

#include "INativeBTLEDevice.h"

namespace VXCommDeviceFramework {

void IBTLE::discoveryCb(const std::string& /*identifier*/, const std::string& /*name*/, int /*rssi*/,
                        const std::vector<std::string>& /*serviceUuids*/,
                        const std::vector<std::uint8_t>& /*manufacturerData*/,
                        std::unique_ptr<INativeBTLEDevice> /*native*/)
{}

void IBTLE::eventCb(BtleEvent /*event*/) {}

} // namespace VXCommDeviceFramework
