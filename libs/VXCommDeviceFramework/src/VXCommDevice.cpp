/*
 * Gives the client one object in front of the protocol stacks, the device registry, the sensor
 * registry and the configuration store, all held in a private `Impl`. Calls about a device look up
 * its handle each time and yield a neutral value or do nothing when it is unknown. Events and
 * values travel the other way, from the managers through one hub to the client's callbacks or
 * delegate. A worker thread runs the protocol manager periodically, and both construction and
 * teardown depend on their order. Device records can be saved as JSON text and restored from it.
 */
#include <condition_variable>
#include <future>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include <nlohmann/json.hpp>

#include "ClientName.h"
#include "CommsLog.h"
#include "CommsLogger.h"
#include "Delegate.h"
#include "Device.h"
#include "DeviceManager.h"
#include "IANT.h"
#include "IOsWrapper.h"
#include "PlatformOsWrapper.h"
#include "ProtocolManager.h"
#include "SensorManager.h"
#include "UserConfig.h"
#include "VXCommDeviceInternals.h"
#include <VXCommDeviceFramework/MakerSecretsFile.h>
#include <VXCommDeviceFramework/VXCommDevice.h>

namespace VXCommDeviceFramework {

namespace {
constexpr const char* kLibraryVersion = "2.0.8";
constexpr const char* kLibraryBuild = "857e756-230119.11";

std::shared_ptr<Clock> clockOf(const VXCommDeviceOptions& options)
{
    // Without a clock of the client's own, the shared steady clock is used; a supplied one drives
    // the worker, the managers and the built-in stacks alike.
    return options.clock ? options.clock : SteadyClock::shared();
}

// Builds the default stack factory. The settings are moved into the lambda because the factory is
// kept by the protocol manager and called after this function's argument is gone.
ProtocolStackFactory ownStacks(ProtocolStackSettings settings)
{
    return [settings = std::move(settings)](CommsProtocolId protocol, IOsWrapper& wrapper, IDeviceManager& registry) {
        return makeProtocolStack(protocol, wrapper, registry, settings);
    };
}
} // namespace

// Holds everything the facade owns. Members are built in the order they are declared and destroyed
// in reverse, so a member may rely on those above it; moving a declaration changes both lifetimes.
struct VXCommDevice::Impl {
    // `clock` is initialized first, so the later initializers that pass it on get the resolved
    // clock and not the possibly null option. The stack factory is tested before it is moved, and
    // `options` is otherwise emptied one field at a time.
    explicit Impl(VXCommDeviceOptions options)
        : clock(clockOf(options)), workerPeriod(options.workerPeriod), logger(std::move(options.logDelegate)),
          sensorManager(clock), deviceManager(clock),
          protocolManager(clock, options.makeProtocolStack ? std::move(options.makeProtocolStack)
                                                           : ownStacks({clock, options.antNetworkKeys})),
          makeOsWrapper(std::move(options.makeOsWrapper)), makerSecrets(options.makerSecrets)
    {}

    // Body of the worker thread: one pass of the protocol manager, then a pause, until `stop` is
    // set. The first pass runs at once. The period is the pause between passes and not the
    // distance between their starts: a 100 ms pass with a 250 ms period starts every 350 ms.
    void run()
    {
        std::unique_lock lock(workerMutex);
        while (!stop) {
            // Released during the pass, so the destructor can set `stop` without waiting for the
            // protocol manager.
            lock.unlock();
            protocolManager.run();
            lock.lock();
            const auto deadline = clock->now() + workerPeriod;
            // The loop absorbs wakeups that come before the deadline without `stop`; they would
            // otherwise start the next pass too early.
            while (!stop && clock->now() < deadline) {
                clock->waitUntil(lock, workerWakeup, deadline);
            }
        }
    }

    // Runs `f` on the device with this handle, or returns `neutral` when there is none. `R` is
    // deduced from `neutral`, and the result of `f` is converted to it, so the type of that
    // argument decides the return type: `-1` makes it int, `-1.0F` float.
    template <class R, class F>
    R withDevice(int handle, R neutral, F&& f) const
    {
        if (const Device* device = deviceManager.findDeviceId(handle)) {
            return f(*device);
        }
        return neutral;
    }

    // Counterpart of `withDevice` for commands: an unknown handle is ignored without a log line or
    // an error.
    template <class F>
    void onDevice(int handle, F&& f)
    {
        if (Device* device = deviceManager.findDeviceId(handle)) {
            f(*device);
        }
    }

    std::shared_ptr<Clock> clock;
    std::chrono::milliseconds workerPeriod;
    CommsLogger logger; // first: the others log while they are built and destroyed
    // Outlives the library threads of the managers below, which may be inside it while stopping.
    std::shared_ptr<Delegate> hub = std::make_shared<Delegate>();
    UserConfig config; // outlives every device that may subscribe to it
    SensorManager sensorManager;
    DeviceManager deviceManager;
    ProtocolManager protocolManager;
    OsWrapperFactory makeOsWrapper;
    MakerSecrets makerSecrets;
    std::mutex workerMutex;
    std::condition_variable_any workerWakeup;
    // Guarded by `workerMutex`, as the worker tests it and waits under that lock.
    bool stop = false;
    std::thread worker;
};

// Wires the managers first, then brings up the platform wrapper, and only then starts the worker.
// Hub, sensor registry and configuration are thus in place before anything can find a device or
// report a value.
VXCommDevice::VXCommDevice(VXCommDeviceOptions options) : m_impl(std::make_unique<Impl>(std::move(options)))
{
    auto& d = *m_impl;
    d.protocolManager.setDelegate(d.hub.get());
    d.deviceManager.setDelegate(d.hub.get());
    d.sensorManager.setDelegate(d.hub.get());
    d.sensorManager.setUserConfig(&d.config);
    d.deviceManager.setSensorManager(&d.sensorManager);
    d.deviceManager.setUserConfiguration(&d.config);
    d.deviceManager.setDefaultBtleParamters();
    auto wrapper = d.makeOsWrapper ? d.makeOsWrapper() : std::make_unique<PlatformOsWrapper>(d.clock);
    // The client's values, else the settings file's, else the simulated peripherals' test values.
    if (d.makerSecrets.empty()) {
        d.makerSecrets = MakerSecretsFile::load();
    }
    if (d.makerSecrets.empty()) {
        // Must be asked before the wrapper is moved into the protocol manager below, after which
        // the local pointer is null.
        d.makerSecrets = wrapper->fallbackMakerSecrets();
    }
    // Handed over before the wrapper is initialized, so the secrets are already there when the
    // radios come up.
    d.deviceManager.helper().setMakerSecrets(d.makerSecrets);
    d.protocolManager.initOsWrapper(std::move(wrapper), d.deviceManager);
    try {
        // Started after `initOsWrapper`, so the first pass already finds the wrapper. The captured
        // reference stays valid because `Impl` lives on the heap and the destructor joins the
        // thread before freeing it.
        d.worker = std::thread([&d] { d.run(); });
    } catch (const std::system_error& error) {
        throw std::system_error(error.code(), "thread constructor failed");
    }
    // The client can set values only once the constructor has returned, so these defaults do not
    // overwrite a choice it made.
    d.config.init();
}

// Stops the threads first, then detaches the hub and the log delegate, and leaves the rest to
// member destruction. The worker goes before the timers because a pass still uses the stacks and
// the devices.
VXCommDevice::~VXCommDevice()
{
    auto& d = *m_impl;
    logDebug("VXCommDevice::dtor()");
    {
        // Setting the flag under the lock closes the gap between the worker's test of `stop` and
        // its wait; without it the notification could fall into that gap and be lost.
        std::lock_guard guard(d.workerMutex);
        d.stop = true;
    }
    d.workerWakeup.notify_all();
    if (d.worker.joinable()) {
        d.worker.join();
    }
    // Timer actions reach the stacks and the devices, so the timer thread ends before either goes
    // (the protocol manager, and with it every stack, is destroyed first below).
    d.deviceManager.helper().cancelTimers();
    // Cancelling removes only pending timers; stopping is what ends the timer thread.
    d.deviceManager.helper().stopTimers();
    // With both threads ended, the hub is detached from the managers, so what they report during
    // their own destruction no longer reaches the client.
    d.protocolManager.setDelegate(nullptr);
    d.deviceManager.setDelegate(nullptr);
    d.sensorManager.setDelegate(nullptr);
    // The client's delegate has had every line up to here, the worker's and the timers' last
    // ones too; what the members log as they go reaches the standing logger.
    CommsLogger::setDelegate(nullptr);
    // Members go in reverse order: protocol manager (stacks), registry (devices), sensors,
    // configuration store, then the logger.
}

void VXCommDevice::addProtocol(CommsProtocolId protocol)
{
    logWarning("VXCommDeviceLib version: {} ({})", kLibraryVersion, kLibraryBuild);
    m_impl->protocolManager.addProtocol(protocol);
}

// The protocol and scan calls from here on keep no state in the facade; the protocol manager
// answers them, and the worker drives that same manager from its own thread.
void VXCommDevice::removeProtocol(CommsProtocolId protocol)
{
    m_impl->protocolManager.removeProtocol(protocol);
}
bool VXCommDevice::hasProtocol(CommsProtocolId protocol) const
{
    return m_impl->protocolManager.hasProtocol(protocol);
}
bool VXCommDevice::isProtocolAvailable(CommsProtocolId protocol) const
{
    return m_impl->protocolManager.isProtocolAvailable(protocol);
}
bool VXCommDevice::isProtocolEnabled(CommsProtocolId protocol) const
{
    return m_impl->protocolManager.isProtocolEnabled(protocol);
}
void VXCommDevice::enableProtocol(CommsProtocolId protocol)
{
    m_impl->protocolManager.enableProtocol(protocol);
}
void VXCommDevice::disableProtocol(CommsProtocolId protocol)
{
    m_impl->protocolManager.disableProtocol(protocol);
}
void VXCommDevice::startScan()
{
    m_impl->protocolManager.startScan();
}
void VXCommDevice::stopScan()
{
    m_impl->protocolManager.stopScan();
}
bool VXCommDevice::isScanning() const
{
    return m_impl->protocolManager.isScanning();
}
void VXCommDevice::setScanningTimeout(int milliseconds)
{
    m_impl->protocolManager.setScanningTimeout(milliseconds);
}
CommsScanErrorCodes VXCommDevice::scanError(CommsProtocolId protocol) const
{
    return m_impl->protocolManager.scanError(protocol);
}

int VXCommDevice::deviceCountTotal(DeviceCategory category) const
{
    return m_impl->deviceManager.countTotal(category);
}
int VXCommDevice::deviceCountAvailable(DeviceCategory category) const
{
    return m_impl->deviceManager.countAvailable(category);
}
// Lists hold handles and not pointers, so the client may keep them after a device is gone; each
// later call looks the handle up again and falls back to its neutral value.
std::vector<int> VXCommDevice::discoveredDeviceList(DeviceCategory category) const
{
    return m_impl->deviceManager.discoveredDeviceList(category);
}
std::vector<int> VXCommDevice::connectedDeviceList(DeviceCategory category) const
{
    return m_impl->deviceManager.connectedDeviceList(category);
}

// Starts the per-device getters, whose fallback depends on the type: an empty string for texts,
// false for flags, and -1 or 0 for numbers as given in each call.
std::string VXCommDevice::getDevId(int handle) const
{
    return m_impl->withDevice(handle, std::string{}, [](const Device& d) { return d.getId(); });
}
// The client sees the name after `clientName`, while `saveUserPreferences` writes the device's own
// name unchanged.
std::string VXCommDevice::getDevName(int handle) const
{
    return m_impl->withDevice(handle, std::string{}, [](const Device& d) { return clientName(d.getName()); });
}
std::string VXCommDevice::getDevBtleName(int handle) const
{
    return m_impl->withDevice(handle, std::string{}, [](const Device& d) { return d.getBtleName(); });
}
std::string VXCommDevice::getDevBtleId(int handle) const
{
    return m_impl->withDevice(handle, std::string{}, [](const Device& d) { return d.getBtleId(); });
}
std::string VXCommDevice::getDevManufacturerName(int handle) const
{
    return m_impl->withDevice(handle, std::string{}, [](const Device& d) { return d.getManufacturerName(); });
}
int VXCommDevice::getDeviceManufacturer(int handle) const
{
    return m_impl->withDevice(handle, -1, [](const Device& d) { return d.manufacturer(); });
}
int VXCommDevice::getDeviceModel(int handle) const
{
    return m_impl->withDevice(handle, -1, [](const Device& d) { return d.modelNumber(); });
}
DeviceCategory VXCommDevice::getDeviceCategory(int handle) const
{
    return m_impl->withDevice(handle, CATEGORY_NONE, [](const Device& d) { return d.getCategory(); });
}
int VXCommDevice::getDeviceSignalStrength(int handle) const
{
    return m_impl->withDevice(handle, -1, [](const Device& d) { return d.getSignalStrength(); });
}
bool VXCommDevice::deviceHasSensor(int handle, CommsSensorType type) const
{
    return m_impl->withDevice(handle, false, [type](const Device& d) { return d.hasSensor(type); });
}
bool VXCommDevice::deviceSupportsConfig(int handle, int config) const
{
    return m_impl->withDevice(handle, false, [config](const Device& d) { return d.supportsConfig(config); });
}
// All three conditions must hold: a device that is present and active but not available counts as
// inactive, as does an unknown handle.
bool VXCommDevice::deviceIsActive(int handle) const
{
    return m_impl->withDevice(handle, false,
                              [](const Device& d) { return d.isPresent() && d.isActive() && d.isAvailable(); });
}
std::string VXCommDevice::getDeviceFirmwareVersion(int handle) const
{
    return m_impl->withDevice(handle, std::string{}, [](const Device& d) { return d.getFirmwareVersion(); });
}
std::string VXCommDevice::getDeviceSerialNumber(int handle) const
{
    return m_impl->withDevice(handle, std::string{}, [](const Device& d) { return d.getSerialNumber(); });
}
// The fallback is 0 here, unlike the -1 of manufacturer, model and operation mode, so an unknown
// handle looks the same as a device at location 0.
int VXCommDevice::getDeviceLocation(int handle) const
{
    return m_impl->withDevice(handle, 0, [](const Device& d) { return d.getLocation(); });
}
bool VXCommDevice::getOptoError(int handle) const
{
    return m_impl->withDevice(handle, false, [](const Device& d) { return d.getOptoError(); });
}
int VXCommDevice::getOperationMode(int handle) const
{
    return m_impl->withDevice(handle, -1, [](const Device& d) { return d.getOperationMode(); });
}
// A `SignalQuality` meter yields 0 to 100, so -1 lets a caller tell an unknown handle from a link
// without packets.
float VXCommDevice::getSignalQuality(int handle) const
{
    return m_impl->withDevice(handle, -1.0F, [](const Device& d) { return d.getSignalQuality(); });
}
void VXCommDevice::setSignalQualityMeasurePeriod(int seconds)
{
    m_impl->deviceManager.setSignalQualityMeasurePeriod(seconds);
}
void VXCommDevice::deviceActivate(int handle)
{
    m_impl->onDevice(handle, [](Device& d) { d.activate(true); });
}
void VXCommDevice::deviceDeactivate(int handle)
{
    m_impl->onDevice(handle, [](Device& d) { d.activate(false); });
}
bool VXCommDevice::deviceHasProtocol(int handle, CommsProtocolId protocol) const
{
    return m_impl->withDevice(handle, false, [protocol](const Device& d) { return d.hasProtocol(protocol); });
}
int VXCommDevice::deviceGearsNumber(int handle) const
{
    return m_impl->withDevice(handle, 0, [](const Device& d) { return d.gearsNumber(); });
}
void VXCommDevice::flushDeviceCache()
{
    m_impl->deviceManager.flushDeviceCache();
}
void VXCommDevice::removeDisconnectedDevices()
{
    m_impl->deviceManager.removeDisconnectedDevices();
}

// Trainer commands reach a device through its controllable profile.
void VXCommDevice::sendVexloCommand(int handle, VexloCommand command)
{
    m_impl->onDevice(handle, [command](Device& d) { d.sendVexloCommand(command); });
}
void VXCommDevice::setMaxPowerConfig(int handle, float power, int divisions)
{
    m_impl->onDevice(handle, [power, divisions](Device& d) { d.setMaxPowerConfig(power, divisions); });
}
void VXCommDevice::requestFirmwareVersion(int /*handle*/) {}
void VXCommDevice::requestCalibrationStatus(int /*handle*/) {}
void VXCommDevice::enterBootloaderMode(int /*handle*/) {}
void VXCommDevice::requestHardConfig(int /*handle*/) {}
void VXCommDevice::requestProductInfo(int /*handle*/) {}
void VXCommDevice::enterCalibrationMode(int /*handle*/) {}
void VXCommDevice::requestCurrentModes(int /*handle*/) {}
void VXCommDevice::resetCpu(int /*handle*/) {}
void VXCommDevice::setOperationMode(int /*handle*/) {}
void VXCommDevice::requestMotorPosition(int /*handle*/) {}
void VXCommDevice::requestCalibrationDataPage(int /*handle*/, int /*page*/) {}
void VXCommDevice::setCalibrationDataPage(int /*handle*/, int /*page*/, const std::vector<std::uint8_t>& /*data*/) {}
void VXCommDevice::setHardConfig(int /*handle*/, const std::vector<std::uint8_t>& /*data*/) {}
void VXCommDevice::setMotorPosition(int /*handle*/, int /*position*/) {}

bool VXCommDevice::hasSensorType(CommsSensorType type) const
{
    return m_impl->sensorManager.hasSensorType(type);
}
// Takes no handle, so with two devices of one type the stream created first answers. Without such
// a stream the result is NaN, which equals nothing, itself included; test it with `std::isnan`.
float VXCommDevice::sensorValue(CommsSensorType type) const
{
    return m_impl->sensorManager.getValue(type);
}
void VXCommDevice::enableRawValues(bool enabled)
{
    m_impl->sensorManager.enableRawValues(enabled);
}
// The store calls every subscriber's `updatedConfig` on the calling thread, so this returns only
// after all of them have been given the value.
void VXCommDevice::setConfigValue(CommsConfigType type, float value)
{
    m_impl->config.setConfigValue(type, value);
}

void VXCommDevice::setLogLevel(int level)
{
    CommsLogger::setLogLevel(level);
}
void VXCommDevice::log(int level, const std::string& text)
{
    CommsLogger::log(level, "UserLog: " + text);
}
void VXCommDevice::setLogDelegate(std::shared_ptr<ILoggerDelegate> delegate)
{
    CommsLogger::setDelegate(std::move(delegate));
}
// The hub gets the callback first and becomes the logger's delegate second, so a line logged in
// between does not reach a hub that lacks the new callback. Hub and `setLogDelegate` share one
// place in the logger: whichever call comes last wins, and a null callback also removes a delegate
// set by the other call.
void VXCommDevice::setLogCallback(LogCallback callback)
{
    m_impl->hub->setLogCallback(callback);
    CommsLogger::setDelegate(callback != nullptr ? std::shared_ptr<ILoggerDelegate>(m_impl->hub) : nullptr);
}
// The event and value callbacks are stored in the hub, which the constructor has already given to
// the managers, so they can be changed at any time without wiring the managers again.
void VXCommDevice::setProtocolEventCallback(ProtocolEventCallback callback)
{
    m_impl->hub->setProtocolEventCallback(callback);
}
void VXCommDevice::setDeviceEventCallback(DeviceEventCallback callback)
{
    m_impl->hub->setDeviceEventCallback(callback);
}
void VXCommDevice::setNewValueCallback(NewValueCallback callback)
{
    m_impl->hub->setNewValueCallback(callback);
}
void VXCommDevice::setDelegate(std::shared_ptr<IVXCommDeviceDelegate> delegate)
{
    m_impl->hub->setDelegate(std::move(delegate));
}

// Writes one JSON record per device worth keeping: identity, category, profiles and a piece for
// each radio it is known on. `loadUserPreferences` reads the same layout, so the keys "Devices"
// and "protocols" must stay in step between the two.
std::string VXCommDevice::saveUserPreferences()
{
    // "Devices" starts as null and becomes an array with the first `push_back`. When no device
    // qualifies it stays null, which the loader accepts as an empty list.
    nlohmann::json document = {{"fileVersion", "1.0"}, {"Devices", nullptr}};
    for (const Device* device : m_impl->deviceManager.devices()) {
        // An exportable device is written even while it is switched off or out of reach; any other
        // must be both active and available at this moment.
        if (!((device->isActive() && device->isAvailable()) || device->isExportable())) {
            continue;
        }
        // Stays null until a piece is assigned, when indexing turns it into an object. A device
        // known on neither radio is written with null protocols.
        nlohmann::json protocols = nullptr;
        if (device->hasProtocol(PROTOCOL_ANT)) {
            // The ANT piece: the channel configurations the ANT stack stored under the device's
            // number, which is not its handle when the handle was reassigned.
            if (auto ant = m_impl->deviceManager.helper().antStack()) {
                if (auto piece = ant->getUserPreferences(device->antDeviceNumber()); !piece.is_null()) {
                    protocols["ANT"] = std::move(piece);
                }
            }
        }
        // A restored record whose peripheral has not been seen again keeps its Bluetooth piece.
        if (device->hasProtocol(PROTOCOL_BTLE) || !device->getBtleId().empty()) {
            protocols["BTLE"] = {
                {"id", device->getBtleId()}, {"advertising", device->isAdvertising()}, {"name", device->getBtleName()}};
        }
        // Kept as an int so it can be compared and written as a number. Categories from
        // `CATEGORY_TRAINER_DFU_LEGACY` upward are saved as 1, so after a restore the record no
        // longer shows which of them the device had; lower ones keep their value.
        const int category = device->getCategory();
        nlohmann::json record = {{"name", device->getName()},
                                 {"id", device->getHandler()},
                                 {"category", category >= CATEGORY_TRAINER_DFU_LEGACY ? 1 : category},
                                 {"manufacturer", device->manufacturer()},
                                 {"model", device->modelNumber()},
                                 {"profile", device->getProfileList()},
                                 {"protocols", protocols}};
        // -1 means that no offset is set, and the whole "customParameters" key is then left out.
        if (device->ctfOffset() != -1) {
            record["customParameters"] = {{"ctfOffset", device->ctfOffset()}};
        }
        document["Devices"].push_back(std::move(record));
    }
    // Device names may hold bytes that are not valid UTF-8, on which `dump` throws by default;
    // `replace` writes the Unicode replacement character instead. An indent of -1 keeps the text
    // on one line.
    const std::string text = document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    logDebug("VXCommDevice::saveUserPreferences: {}", text);
    return text;
}

// Restores in two passes: first every device record, then every record's radios, so all devices
// are registered before a stack starts looking for its peripherals. The result is false when the
// text is not valid JSON or lacks a required key. Nothing here undoes records handled before the
// failure, so false does not mean that nothing was restored.
bool VXCommDevice::loadUserPreferences(const std::string& document)
{
    logDebug("VXCommDevice::loadUserPreferences: {}", document);
    try {
        const auto parsed = nlohmann::json::parse(document);
        const auto& records = parsed.at("Devices");
        if (!records.is_array()) {
            // null (no device written) restores nothing; any other value is not a device list.
            if (!records.is_null()) {
                // Thrown as a JSON exception so that it ends in the handler below, like a syntax
                // error or a missing key.
                throw nlohmann::json::type_error::create(302, "\"Devices\" must be an array or null", &records);
            }
            return true;
        }
        for (const auto& record : records) {
            m_impl->deviceManager.restoreDevice(record);
        }
        // Then each device's radios: the stacks are added when missing and reach the peripherals.
        for (const auto& record : records) {
            // `at` throws when the key is missing, which ends the load; a null value, as written
            // for a device without radios, is passed on.
            m_impl->protocolManager.addUserPreferences(record.at("protocols"));
        }
        return true;
    } catch (const nlohmann::json::exception& error) {
        logError("Failed to parse user preferences: {}, error: {}", document, error.what());
        return false;
    }
}

// The result tells whether the handle was known and not whether the device's state changed, so
// repeating the call on a known device returns true again.
bool VXCommDevice::addDevicetoUserPreferences(int handle)
{
    logDebug("VXCommDevice::AddDevicetoUserPreferences: {}", handle);
    Device* device = m_impl->deviceManager.findDeviceId(handle);
    if (device != nullptr) {
        device->addDevicetoUserPreferences();
    }
    return device != nullptr;
}

// Reports in the same way as the add call: true for any known handle, even if the device had not
// been added before.
bool VXCommDevice::removeDeviceFromUserPreferences(int handle)
{
    logDebug("VXCommDevice::RemoveDeviceFromUserPreferences: {}", handle);
    Device* device = m_impl->deviceManager.findDeviceId(handle);
    if (device != nullptr) {
        device->removeDeviceFromUserPreferences();
    }
    return device != nullptr;
}

bool VXCommDevice::loadBTLEParameters(const std::string& document)
{
    return m_impl->deviceManager.loadBTLEParameters(document);
}

// The accessors of `VXCommDeviceInternals` return references into the facade's `Impl`, past the
// handle lookup and neutral values of the public calls. They are valid only while the facade
// lives.
DeviceManager& VXCommDeviceInternals::deviceManager(VXCommDevice& facade)
{
    return facade.m_impl->deviceManager;
}
ProtocolManager& VXCommDeviceInternals::protocolManager(VXCommDevice& facade)
{
    return facade.m_impl->protocolManager;
}
SensorManager& VXCommDeviceInternals::sensorManager(VXCommDevice& facade)
{
    return facade.m_impl->sensorManager;
}
UserConfig& VXCommDeviceInternals::userConfig(VXCommDevice& facade)
{
    return facade.m_impl->config;
}
// Returns the clock in force, which is the shared steady clock when the options had none, so the
// pointer can be used without a null test.
const std::shared_ptr<Clock>& VXCommDevice::clock() const
{
    return m_impl->clock;
}

// Waits until the timer actions due at the clock's current time have run, which lets a caller move
// a virtual clock and then look at the outcome. `bound` is real time; the result is false when it
// runs out or when the call comes from a timer action. A pass of the worker thread is not waited
// for.
bool VXCommDevice::quiesce(std::chrono::milliseconds bound)
{
    return m_impl->deviceManager.helper().getTimerManager().drain(bound);
}

} // namespace VXCommDeviceFramework
