#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "INativeBTLEDevice.h"
#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

class ANTMsg;
class IProtocol;

/// The device registry as the protocol stacks see it.
/// Thread contract: stacks call it on their own threads (the platform Bluetooth thread, the ANT
/// thread); events raised during a registration are delivered synchronously on that thread.
class IDeviceManager {
public:
    virtual ~IDeviceManager() = default;
    /// One Bluetooth LE advertisement. `identifier` is the platform's text for the peripheral;
    /// `native` is the peripheral object (may be null for an advertisement-only report) and is
    /// owned by the registry from now on.
    virtual void addDevice(const std::string& identifier, const std::string& name, int rssi,
                           const std::vector<std::string>& serviceUuids,
                           const std::vector<std::uint8_t>& manufacturerData,
                           std::unique_ptr<INativeBTLEDevice> native) = 0;
    /// An ANT device identified by its type and number.
    virtual void addDevice(int networkKey, int radioFrequency, int deviceType, int deviceNumber) = 0;
    /// An ANT device heard in a received message (its extended channel-id data); the device also
    /// gets the message.
    virtual void addDevice(int networkKey, int radioFrequency, const ANTMsg& message) = 0;
    /// A registered device lives on advertisements and is activated.
    [[nodiscard]] virtual bool needBtleScanning() const = 0;
    /// Shared with the devices, so a removed stack lives until the last call into it returns;
    /// null when the stack is removed.
    virtual void setProtocolStack(CommsProtocolId protocol, std::shared_ptr<IProtocol> stack) = 0;
    virtual void setProtocolStatus(CommsProtocolId protocol, bool enabled) = 0;
};

} // namespace VXCommDeviceFramework
