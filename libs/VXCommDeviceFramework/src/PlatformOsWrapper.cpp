#include "PlatformOsWrapper.h"

#include "IANTAdapter.h"
#include "IBTLEAdapter.h"

namespace VXCommDeviceFramework {

std::unique_ptr<IBTLEAdapter> PlatformOsWrapper::getBTLEAdapter()
{
    return nullptr;
}

std::unique_ptr<IANTAdapter> PlatformOsWrapper::getANTAdapter()
{
    return nullptr;
}

std::unique_ptr<IProtocol> makeProtocolStack(CommsProtocolId /*protocol*/, IOsWrapper& /*wrapper*/,
                                             IDeviceManager& /*deviceManager*/)
{
    // The Bluetooth LE and ANT stacks join this list as they are built.
    return nullptr;
}

} // namespace VXCommDeviceFramework
