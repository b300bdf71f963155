#pragma once

#include <string>

#include <nlohmann/json_fwd.hpp>

#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

class IVXCommDeviceDelegate;

/// A protocol stack (Bluetooth LE, ANT) as the protocol manager drives it.
/// Thread contract: `run` on the worker every pass; the other operations from client threads and
/// the scan timer thread (`shutdown` waits for the adapter's threads, so never from one of them);
/// stacks guard their own state.
class IProtocol {
public:
    virtual ~IProtocol() = default;
    /// Name used in log lines ("Bluetooth LE", "ANT").
    [[nodiscard]] virtual std::string name() const = 0;
    /// Housekeeping, called on every worker pass.
    virtual void run() = 0;
    /// Binds to the adapter and reports the initial state.
    virtual void init() = 0;
    [[nodiscard]] virtual bool isEnabled() const = 0;
    /// Its adapter exists and is usable.
    [[nodiscard]] virtual bool isAvailable() const = 0;
    [[nodiscard]] virtual bool isType(CommsProtocolId protocol) const = 0;
    virtual void startScan() = 0;
    virtual void stopScan() = 0;
    virtual void enable() = 0;
    virtual void disable() = 0;
    [[nodiscard]] virtual bool isScanning() const = 0;
    /// Not owned; null stops the events.
    virtual void setEventDelegate(IVXCommDeviceDelegate* delegate) = 0;
    /// Restores the stack's piece of one saved device record.
    virtual void addUserPreferences(const nlohmann::json& piece) = 0;
    [[nodiscard]] virtual CommsScanErrorCodes scanError() const = 0;
    /// The protocol manager lets the stack go: it stops its adapter and never calls a device
    /// again, returning once no adapter thread is inside it. Devices may still hold the stack for
    /// a while after; their calls then do nothing. Called without the manager's lock, before any
    /// device can be destroyed.
    virtual void shutdown() {}
};

} // namespace VXCommDeviceFramework
