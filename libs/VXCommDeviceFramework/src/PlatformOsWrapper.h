#pragma once

#include <memory>

#include "IOsWrapper.h"
#include "IProtocol.h"
#include <VXCommDeviceFramework/AntNetworkKeys.h>
#include <VXCommDeviceFramework/Clock.h>
#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

class IDeviceManager;

/// The Linux platform wrapper. Its Bluetooth LE central is BlueZ or the simulated adapter, chosen
/// here (VX_BLUETOOTH, else BlueZ when it has an adapter, else none). No real ANT radio exists on
/// Linux: the ANT adapter is the simulated radio when VX_ANT is "simulated" (or VX_ANT is unset
/// and VX_BLUETOOTH is "simulated"), else none.
/// The adapters run on the facade's clock.
/// Thread contract: called from the client thread that adds a protocol.
class PlatformOsWrapper final : public IOsWrapper {
public:
    /// The adapters run on `clock` (null: the steady clock), the facade's own.
    explicit PlatformOsWrapper(std::shared_ptr<Clock> clock = nullptr);
    [[nodiscard]] std::unique_ptr<IBTLEAdapter> getBTLEAdapter() override;
    [[nodiscard]] std::unique_ptr<IANTAdapter> getANTAdapter() override;
    [[nodiscard]] MakerSecrets fallbackMakerSecrets() const override;

private:
    std::shared_ptr<Clock> m_clock;
};

/// What the library's own stacks take beyond the wrapper and the registry.
struct ProtocolStackSettings {
    /// Null: the steady clock.
    std::shared_ptr<Clock> clock;
    AntNetworkKeys antNetworkKeys;
};

/// The library's own protocol stacks, from an explicit list; null for a protocol without one.
[[nodiscard]] std::unique_ptr<IProtocol> makeProtocolStack(CommsProtocolId protocol, IOsWrapper& wrapper,
                                                           IDeviceManager& deviceManager,
                                                           const ProtocolStackSettings& settings = {});

} // namespace VXCommDeviceFramework
