#include "PlatformOsWrapper.h"

#include "BTLE.h"
#include "IANTAdapter.h"
#include "IBTLEAdapter.h"
#include "SimulatedPeripherals.h"

#include <VXCommDeviceFramework/Clock.h>

#include <cstdlib>
#include <string_view>

namespace VXCommDeviceFramework {

std::unique_ptr<IBTLEAdapter> PlatformOsWrapper::getBTLEAdapter()
{
    // The simulated peripherals stand in for a radio when asked for; with no other backend built
    // yet, Bluetooth LE is otherwise unavailable.
    const char* choice = std::getenv("VX_BLUETOOTH");
    if (choice != nullptr && std::string_view(choice) == "simulated") {
        return makeSimulatedBTLEAdapter(SteadyClock::shared());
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
