#pragma once

#include "IOsWrapper.h"
#include "IProtocol.h"
#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

class IDeviceManager;

/// The Linux platform wrapper. It has no ANT adapter; its Bluetooth LE central is BlueZ or the
/// simulated adapter, chosen here (VX_BLUETOOTH, else BlueZ when it has an adapter, else none).
/// Thread contract: called from the client thread that adds a protocol.
class PlatformOsWrapper final : public IOsWrapper {
public:
    [[nodiscard]] std::unique_ptr<IBTLEAdapter> getBTLEAdapter() override;
    [[nodiscard]] std::unique_ptr<IANTAdapter> getANTAdapter() override;
};

/// The library's own protocol stacks, from an explicit list; null for a protocol without one.
[[nodiscard]] std::unique_ptr<IProtocol> makeProtocolStack(CommsProtocolId protocol, IOsWrapper& wrapper,
                                                           IDeviceManager& deviceManager);

} // namespace VXCommDeviceFramework
