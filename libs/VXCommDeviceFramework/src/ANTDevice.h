#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

#include "BTLEServices.h"
#include "TimerManager.h"
#include <VXCommDeviceFramework/Clock.h>
#include <VXCommDeviceFramework/CommsTypes.h>
#include <VXCommDeviceFramework/MakerSecrets.h>

namespace VXCommDeviceFramework {

class ANTMsg;
class BTLEMsg;
class Device;
class IANTProfile;
class IDevProfileControllable;
class UserConfig;

/// The door every profile gets to its device: it reports decoded values and learned identity,
/// sends ANT and Bluetooth LE messages and reads the configuration. Created and owned by its
/// device, which outlives every profile holding the pointer. Holds no state of its own.
/// Thread contract: every forwarder runs on the caller's thread with the device's own locking.
class ANTDevice {
public:
    explicit ANTDevice(Device* device) : m_device(device) {}

    [[nodiscard]] int deviceId() const;
    [[nodiscard]] std::string getId() const;
    [[nodiscard]] std::string btleName() const;
    [[nodiscard]] int antNetwork() const;
    /// The stored category (not the inferred one).
    [[nodiscard]] DeviceCategory deviceCategory() const;
    [[nodiscard]] int manufacturer() const;
    [[nodiscard]] int modelNumber() const;
    [[nodiscard]] bool hasProtocol(CommsProtocolId protocol) const;
    [[nodiscard]] bool hasCharacteristic(BTLEServiceUUID service, BTLECharacteristicUUID characteristic) const;
    /// The characteristic was discovered with the write-with-response bit (0x08).
    [[nodiscard]] bool characteristicWriteAck(BTLEServiceUUID service, BTLECharacteristicUUID characteristic) const;
    /// The library's configuration store (null only before the facade wired it).
    [[nodiscard]] UserConfig* getConfig() const;
    /// The byte mixed into control pages: 255 for every maker but the maker's own trainers
    /// (manufacturer 67), for which it is the deployment setting; nothing when that setting is
    /// absent, and the profile then reports the command unavailable.
    [[nodiscard]] std::optional<int> secretByte() const;
    /// The maker's deployment values (guards of its private commands); each may be absent.
    [[nodiscard]] MakerSecrets makerSecrets() const;

    void setSensorValue(CommsSensorType type, int value);
    void setSensorValue(CommsSensorType type, float value);
    void sendANTMsg(ANTMsg& msg);
    /// Queues a Bluetooth LE write (paced, coalesced by command).
    void sendBTLEMsg(BTLEMsg& msg);
    /// Sends the item's current configuration value to the device's controllable profiles again.
    void sendInfo(CommsConfigType config);
    /// Sends `profile` the items of the control mode in force that it can carry, each through the
    /// device's path for a changed item (the same setter, the same side effects).
    void sendModeInForce(IDevProfileControllable& profile);
    void incomingAntMsg(ANTMsg& msg);
    /// Installs `profile` for the message's device type and hands it the same message; the
    /// caller (the old profile) stays alive until its handling has returned. Takes ownership.
    void updateProfile(IANTProfile* profile, const ANTMsg& msg);
    void updateManufacturer(int manufacturer, int model);
    void updateCategory(DeviceCategory category);
    void updateCapabilities(CommsConfigType config, bool supported);
    void setBtleName(std::string name);
    void setFirmwareVersion(std::string version);
    void setSerialNumber(std::string serial);
    void setOptoError(bool error);
    void setOperationMode(int mode);
    void setSensorLocation(int location);
    void setCTFOffset(int offset);
    void setGearsNumber(int gears);
    [[nodiscard]] bool hasCustomParameters() const;
    [[nodiscard]] bool hasSimulationSupportedParam() const;
    [[nodiscard]] bool hasERGSupportedParam() const;
    [[nodiscard]] bool isSimulationSupported() const;
    [[nodiscard]] bool isERGSupported() const;

    /// The library clock (profiles time stops and retries with it, never the machine clock).
    [[nodiscard]] Clock::time_point now() const;
    /// Runs `action` on the device timer thread after `delay`; the caller cancels it before it
    /// goes away.
    TimerId addTimer(std::chrono::milliseconds delay, TimerManager::Action action);
    void cancelTimer(TimerId id);

private:
    Device* m_device;
};

} // namespace VXCommDeviceFramework
