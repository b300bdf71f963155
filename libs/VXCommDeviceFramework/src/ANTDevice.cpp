/*
 * Gives ANT profile code a narrow view of one device: each method works through `m_device`, either
 * on the device itself or on its helper, which supplies configuration, maker secrets, the clock
 * and timers. Decoded values and device facts flow in through the setters and update calls, and
 * outgoing messages leave through the send calls. `m_device` is dereferenced without a check, so
 * it must be non-null and outlive every call made here.
 */
#include "ANTDevice.h"

#include <memory>

#include "ANTManufacturer.h"
#include "ANTMsg.h"
#include "BTLEMsg.h"
#include "Device.h"
#include "DeviceHelper.h"
#include "IANTProfile.h"

namespace VXCommDeviceFramework {

int ANTDevice::deviceId() const
{
    return m_device->getHandler();
}
std::string ANTDevice::getId() const
{
    return m_device->getId();
}
std::string ANTDevice::btleName() const
{
    return m_device->getBtleName();
}
int ANTDevice::antNetwork() const
{
    return m_device->antNetwork();
}
DeviceCategory ANTDevice::deviceCategory() const
{
    return m_device->storedCategory();
}
int ANTDevice::manufacturer() const
{
    // The cast makes name lookup start in `IDevice` instead of `Device`; a virtual method still
    // reaches the override.
    return static_cast<const IDevice*>(m_device)->manufacturer();
}
int ANTDevice::modelNumber() const
{
    return static_cast<const IDevice*>(m_device)->modelNumber();
}
bool ANTDevice::hasProtocol(CommsProtocolId protocol) const
{
    return m_device->hasProtocol(protocol);
}

bool ANTDevice::hasCharacteristic(BTLEServiceUUID service, BTLECharacteristicUUID characteristic) const
{
    return m_device->hasCharacteristic(service, characteristic);
}

bool ANTDevice::characteristicWriteAck(BTLEServiceUUID service, BTLECharacteristicUUID characteristic) const
{
    return m_device->characteristicWriteAck(service, characteristic);
}

// Const covers only this wrapper: the returned pointer lets the caller change the configuration.
UserConfig* ANTDevice::getConfig() const
{
    return m_device->helper().userConfig();
}

// Has three outcomes: another manufacturer's device gives 0xFF without looking at the secrets, the
// maker's device gives its configured byte (0x2A comes back as 42), and the maker's device with
// nothing configured gives nullopt. Callers must test for nullopt before using the value.
std::optional<int> ANTDevice::secretByte() const
{
    if (manufacturer() != kMakerManufacturer) {
        return 0xFF;
    }
    const auto secret = m_device->helper().makerSecrets().secretByte;
    if (!secret) {
        return std::nullopt;
    }
    return static_cast<int>(*secret);
}

// Unlike `secretByte`, this does not look at the manufacturer.
MakerSecrets ANTDevice::makerSecrets() const
{
    return m_device->helper().makerSecrets();
}

void ANTDevice::setSensorValue(CommsSensorType type, int value)
{
    // Float holds whole numbers exactly only up to 16777216, so 16777217 would arrive as 16777216.
    m_device->setSensorValue(type, static_cast<float>(value));
}
void ANTDevice::setSensorValue(CommsSensorType type, float value)
{
    m_device->setSensorValue(type, value);
}
void ANTDevice::sendANTMsg(ANTMsg& msg)
{
    m_device->sendANTMsg(msg);
}
void ANTDevice::sendBTLEMsg(BTLEMsg& msg)
{
    m_device->sendBTLEMsg(msg);
}
void ANTDevice::sendInfo(CommsConfigType config)
{
    m_device->updatedConfig(config, 0.0F);
}
void ANTDevice::sendModeInForce(IDevProfileControllable& profile)
{
    m_device->sendModeInForce(profile);
}
void ANTDevice::incomingAntMsg(ANTMsg& msg)
{
    m_device->incomingMsg(msg);
}

// Takes ownership of `profile`; the caller must neither delete it nor rely on it afterwards.
void ANTDevice::updateProfile(IANTProfile* profile, const ANTMsg& msg)
{
    // Owning the pointer first means it is freed even if a later step throws.
    std::unique_ptr<IANTProfile> owned(profile);
    const int type = msg.deviceType();
    m_device->updateProfile(std::move(owned), type);
    // Looks the profile up again because the pointer was handed over. The message that led to the
    // update then goes to whichever profile the device holds for that type, or to none if the
    // lookup is null.
    if (auto current = m_device->getProfile(type)) {
        current->incomingAntMsg(msg);
    }
}

void ANTDevice::updateManufacturer(int manufacturer, int model)
{
    m_device->updateManufacturer(manufacturer, model);
}
void ANTDevice::updateCategory(DeviceCategory category)
{
    m_device->updateCategory(category);
}
void ANTDevice::updateCapabilities(CommsConfigType config, bool supported)
{
    m_device->updateCapabilities(config, supported);
}
void ANTDevice::setBtleName(std::string name)
{
    m_device->setName(std::move(name));
}
void ANTDevice::setFirmwareVersion(std::string version)
{
    m_device->setFirmwareVersion(std::move(version));
}
void ANTDevice::setSerialNumber(std::string serial)
{
    m_device->setSerialNumber(std::move(serial));
}
void ANTDevice::setOptoError(bool error)
{
    m_device->setOptoError(error);
}
void ANTDevice::setOperationMode(int mode)
{
    m_device->setOperationMode(mode);
}
void ANTDevice::setSensorLocation(int location)
{
    m_device->setSensorLocation(location);
}
void ANTDevice::setCTFOffset(int offset)
{
    m_device->setCTFOffset(offset);
}
void ANTDevice::setGearsNumber(int gears)
{
    m_device->setGearsNumber(gears);
}
bool ANTDevice::hasCustomParameters() const
{
    // False means the parameter set is empty; the four queries below read the same set.
    return !m_device->customParameters().isEmpty();
}
bool ANTDevice::hasSimulationSupportedParam() const
{
    return m_device->customParameters().hasSimulationParameter();
}
bool ANTDevice::hasERGSupportedParam() const
{
    return m_device->customParameters().hasERGParameter();
}
bool ANTDevice::isSimulationSupported() const
{
    return m_device->customParameters().isSumulationSupported();
}
bool ANTDevice::isERGSupported() const
{
    return m_device->customParameters().isERGSupported();
}

Clock::time_point ANTDevice::now() const
{
    // Compare these time points only with others from this clock, since a `VirtualClock` does not
    // follow real time.
    return m_device->helper().clock()->now();
}

// Keep the returned id for `cancelTimer`: an action that captures an object by pointer must not
// run after that object is gone.
TimerId ANTDevice::addTimer(std::chrono::milliseconds delay, TimerManager::Action action)
{
    return m_device->helper().addTimer(delay, std::move(action));
}

void ANTDevice::cancelTimer(TimerId id)
{
    m_device->helper().cancelTimer(id);
}

} // namespace VXCommDeviceFramework
