#include "PlatformOsWrapper.h"

#include <cstdlib>
#include <string_view>

#include "BTLE.h"
#include "BluezBTLEAdapter.h"
#include "IANTAdapter.h"
#include "IBTLEAdapter.h"
#include "SimulatedPeripherals.h"
#include <VXCommDeviceFramework/Clock.h>

namespace VXCommDeviceFramework {

std::unique_ptr<IBTLEAdapter> PlatformOsWrapper::getBTLEAdapter()
{
    // VX_BLUETOOTH=simulated or =bluez forces a backend; otherwise BlueZ when it has an adapter,
    // else none (Bluetooth LE reports itself unavailable).
    const char* choice = std::getenv("VX_BLUETOOTH");
    const std::string_view setting = choice != nullptr ? choice : "";
    if (setting == "simulated") {
        return makeSimulatedBTLEAdapter(SteadyClock::shared());
    }
    if (setting == "bluez" || bluezHasAdapter()) {
        return makeBluezBTLEAdapter(SteadyClock::shared());
    }
    return nullptr;
}

std::unique_ptr<IANTAdapter> PlatformOsWrapper::getANTAdapter()
{
    return nullptr;
}

std::unique_ptr<IProtocol> makeProtocolStack(CommsProtocolId protocol, IOsWrapper& wrapper,
                                             IDeviceManager& deviceManager)
{
    // The ANT stack joins this list when it is built.
    switch (protocol) {
    case PROTOCOL_BTLE:
        return std::make_unique<BTLE>(wrapper, deviceManager);
    default:
        return nullptr;
    }
}

} // namespace VXCommDeviceFramework
