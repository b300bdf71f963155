#pragma once

#include <memory>

#include <VXCommDeviceFramework/MakerSecrets.h>

namespace VXCommDeviceFramework {

class IBTLEAdapter;
class IANTAdapter;

/// Factory of the platform's radio adapters, created once by the protocol manager.
/// Thread contract: called from the client thread that adds a protocol.
class IOsWrapper {
public:
    virtual ~IOsWrapper() = default;
    /// A new Bluetooth LE central adapter, or null when the platform has none.
    [[nodiscard]] virtual std::unique_ptr<IBTLEAdapter> getBTLEAdapter() = 0;
    /// A new ANT adapter, or null when the platform has none (no real ANT radio is supported on
    /// Linux; the simulated radio stands in when it is chosen).
    [[nodiscard]] virtual std::unique_ptr<IANTAdapter> getANTAdapter() = 0;
    /// The maker's values when neither the client nor the settings file gives any: the simulated
    /// peripherals' own test values on the simulated adapter, nothing on a real radio.
    [[nodiscard]] virtual MakerSecrets fallbackMakerSecrets() const { return {}; }
};

} // namespace VXCommDeviceFramework
