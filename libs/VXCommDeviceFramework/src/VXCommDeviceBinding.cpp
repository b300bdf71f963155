/*
 * Lets callers drive one process-wide VXCommDevice through an object that takes plain integers and
 * strings. The first binding constructed creates the device and stores it in the mutex-guarded
 * globals; later bindings share it. A forwarding method takes its own shared pointer to the
 * device, converts integers to enumerations where needed, and makes the call with the mutex
 * already free. Forwarding calls need a live device, so they belong between constructing a binding
 * and shutdown; a binding constructed after shutdown creates a new device.
 */
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "VXCommDevicePrivateDelegate.h"
#include <VXCommDeviceFramework/VXCommDevice.h>
#include <VXCommDeviceFramework/VXCommDeviceBinding.h>

namespace VXCommDeviceFramework {

namespace {

// The mutex guards the two pointers, not the objects behind them. Code copies or moves a pointer
// out under the lock and uses the object after letting the lock go.
struct BindingGlobals {
    std::mutex mutex;
    std::shared_ptr<VXCommDevice> comms;                    // the process's facade
    std::shared_ptr<VXCommDevicePrivateDelegate> pdelegate; // the private delegate in use
};

BindingGlobals& globals()
{
    // Never destroyed: the facade lives until the process ends, and library threads may still
    // report while static objects are being torn down.
    static auto* instance = new BindingGlobals;
    return *instance;
}

// The copy is made under the lock and holds its own reference, so the device stays alive for the
// caller even if shutdown empties the slot a moment later. The result is null before the first
// binding and after shutdown.
std::shared_ptr<VXCommDevice> currentFacade()
{
    auto& g = globals();
    std::lock_guard guard(g.mutex);
    return g.comms;
}

/// The facade the binding's calls go to; a call after `shutdown` stops the process with a
/// message instead of dereferencing nothing.
std::shared_ptr<VXCommDevice> facade()
{
    // Test and return use the same local copy; asking for the pointer twice would let a shutdown
    // slip in between.
    auto device = currentFacade();
    if (!device) {
        std::fputs("VXCommDeviceBinding: the device library was used after shutdown\n", stderr);
        std::abort();
    }
    return device;
}

// The number is not range-checked; it reaches the device as given.
CommsProtocolId protocolId(int value)
{
    return static_cast<CommsProtocolId>(value);
}

} // namespace

// The options count only when this call creates the device. While one exists they are ignored, so
// a second binding with other options changes nothing.
VXCommDeviceBinding::VXCommDeviceBinding(VXCommDeviceOptions options)
{
    auto& g = globals();
    // Held through the construction below, so two threads cannot both find the slot empty and
    // build two devices. The mutex is not recursive, so the VXCommDevice constructor must not call
    // back into the binding.
    std::lock_guard guard(g.mutex);
    if (!g.comms) {
        g.comms = std::make_shared<VXCommDevice>(std::move(options));
    }
}

// Returns null instead of stopping the process when there is no device. A caller that keeps the
// result also keeps the device alive past shutdown.
std::shared_ptr<VXCommDevice> VXCommDeviceBinding::comms()
{
    return currentFacade();
}

void VXCommDeviceBinding::shutdown()
{
    auto& g = globals();
    // Both locals are declared outside the locked block, so whatever they release on return is
    // released with the mutex free. Locals go in reverse order: the delegate reference first, the
    // device last.
    std::shared_ptr<VXCommDevice> device;
    std::shared_ptr<VXCommDevicePrivateDelegate> delegate;
    {
        std::lock_guard guard(g.mutex);
        device = std::move(g.comms);
        delegate = std::move(g.pdelegate);
        g.comms.reset();
        g.pdelegate.reset();
    }
    // A second shutdown finds the slot empty and skips this.
    if (device) {
        // Silence first, so a client being torn down hears nothing more; the facade joins its
        // threads when the last holder lets it go (here, unless someone kept `comms()`).
        device->setDelegate(nullptr);
        device->setLogDelegate(nullptr);
    }
}

void VXCommDeviceBinding::setDelegate(std::shared_ptr<VXCommDeviceDelegate> delegate)
{
    // Each call makes a new wrapper, which replaces the one stored before. A null delegate is
    // wrapped too, so the device gets a non-null object here; shutdown is what passes it null.
    auto privateDelegate = std::make_shared<VXCommDevicePrivateDelegate>(std::move(delegate));
    auto& g = globals();
    // Must come before the guard below: this call locks the same non-recursive mutex and would
    // deadlock inside that block.
    std::shared_ptr<VXCommDevice> device = facade();
    {
        std::lock_guard guard(g.mutex);
        g.pdelegate = privateDelegate;
    }
    // The mutex is free again here, so the device may call into the binding while it takes the
    // delegate. One object serves both roles, events and log text.
    device->setDelegate(privateDelegate);
    device->setLogDelegate(privateDelegate);
}

void VXCommDeviceBinding::addProtocol(int protocol)
{
    // The temporary shared pointer lives until the end of the full expression, so the device
    // outlasts the call even if another thread runs shutdown meanwhile. The one-line forwards
    // below rely on the same rule.
    facade()->addProtocol(protocolId(protocol));
}
void VXCommDeviceBinding::removeProtocol(int protocol)
{
    facade()->removeProtocol(protocolId(protocol));
}
void VXCommDeviceBinding::startScan()
{
    facade()->startScan();
}
void VXCommDeviceBinding::stopScan()
{
    facade()->stopScan();
}
bool VXCommDeviceBinding::isScanning()
{
    return facade()->isScanning();
}
void VXCommDeviceBinding::setScanningTimeout(int milliseconds)
{
    facade()->setScanningTimeout(milliseconds);
}
void VXCommDeviceBinding::flushDeviceCache()
{
    facade()->flushDeviceCache();
}
void VXCommDeviceBinding::removeDisconnectedDevices()
{
    facade()->removeDisconnectedDevices();
}
int VXCommDeviceBinding::scanError(int protocol)
{
    return facade()->scanError(protocolId(protocol));
}
std::string VXCommDeviceBinding::deviceId(int dev)
{
    return facade()->getDevId(dev);
}
std::string VXCommDeviceBinding::deviceName(int dev)
{
    return facade()->getDevName(dev);
}
std::string VXCommDeviceBinding::deviceBtleId(int dev)
{
    return facade()->getDevBtleId(dev);
}
std::string VXCommDeviceBinding::deviceBtleName(int dev)
{
    return facade()->getDevBtleName(dev);
}
std::string VXCommDeviceBinding::deviceManufacturerName(int dev)
{
    return facade()->getDevManufacturerName(dev);
}
int VXCommDeviceBinding::deviceManufacturer(int dev)
{
    return facade()->getDeviceManufacturer(dev);
}
int VXCommDeviceBinding::deviceModel(int dev)
{
    return facade()->getDeviceModel(dev);
}
int VXCommDeviceBinding::deviceCategory(int dev)
{
    return facade()->getDeviceCategory(dev);
}
std::string VXCommDeviceBinding::deviceFirmwareVersion(int dev)
{
    return facade()->getDeviceFirmwareVersion(dev);
}
std::string VXCommDeviceBinding::deviceSerialNumber(int dev)
{
    return facade()->getDeviceSerialNumber(dev);
}
int VXCommDeviceBinding::deviceSignalStrength(int dev)
{
    return facade()->getDeviceSignalStrength(dev);
}
bool VXCommDeviceBinding::deviceHasProtocol(int dev, int protocol)
{
    return facade()->deviceHasProtocol(dev, protocolId(protocol));
}
bool VXCommDeviceBinding::deviceSupportsConfig(int dev, int config)
{
    return facade()->deviceSupportsConfig(dev, config);
}
bool VXCommDeviceBinding::deviceHasSensor(int dev, int sensor)
{
    return facade()->deviceHasSensor(dev, static_cast<CommsSensorType>(sensor));
}
bool VXCommDeviceBinding::deviceHasSensor(int dev)
{
    return facade()->deviceIsActive(dev);
}
bool VXCommDeviceBinding::deviceIsActive(int dev)
{
    return facade()->deviceIsActive(dev);
}
void VXCommDeviceBinding::deviceActivate(int dev)
{
    facade()->deviceActivate(dev);
}
void VXCommDeviceBinding::deviceDeactivate(int dev)
{
    facade()->deviceDeactivate(dev);
}
int VXCommDeviceBinding::deviceGearsNumber(int dev)
{
    return facade()->deviceGearsNumber(dev);
}
void VXCommDeviceBinding::setConfigValue(int config, float value)
{
    facade()->setConfigValue(static_cast<CommsConfigType>(config), value);
}
void VXCommDeviceBinding::sendVexloCommand(int dev, int command)
{
    facade()->sendVexloCommand(dev, command);
}
void VXCommDeviceBinding::setMaxPowerConfig(int dev, float power, int divisions)
{
    facade()->setMaxPowerConfig(dev, power, divisions);
}
void VXCommDeviceBinding::setLogLevel(int level)
{
    facade()->setLogLevel(level);
}
std::string VXCommDeviceBinding::saveUserPreferences()
{
    return facade()->saveUserPreferences();
}
// The device's result is dropped, so the caller does not learn here whether the document was
// accepted. The preference and parameter calls below do the same.
void VXCommDeviceBinding::loadUserPreferences(const std::string& document)
{
    (void)facade()->loadUserPreferences(document);
}
void VXCommDeviceBinding::addDevicetoUserPreferences(int dev)
{
    (void)facade()->addDevicetoUserPreferences(dev);
}
void VXCommDeviceBinding::removeDeviceFromUserPreferences(int dev)
{
    (void)facade()->removeDeviceFromUserPreferences(dev);
}
void VXCommDeviceBinding::loadBTLEParameters(const std::string& document)
{
    (void)facade()->loadBTLEParameters(document);
}
void VXCommDeviceBinding::enableRawValues(bool enabled)
{
    facade()->enableRawValues(enabled);
}

} // namespace VXCommDeviceFramework
