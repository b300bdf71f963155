/*
 * Turns radio reports and saved JSON records into one Device per handle. Two maps lead from a
 * Bluetooth LE identifier or an ANT device number to the handle, and a device met on its second
 * radio joins its record when both identities derive the same handle. m_reassigned marks handles
 * given out after a collision, which are kept out of that merging. The add paths find or create
 * the record under m_lock and feed it the report after releasing it. The table of known models has
 * its own lock and is matched by advertised name after a device is added.
 */
#include "DeviceManager.h"

#include <optional>
#include <thread>
#include <tuple>

#include <nlohmann/json.hpp>

#include "ANTMsg.h"
#include "BtleParametersDefault.h"
#include "CommsLog.h"
#include "IANT.h"
#include "INativeBTLEDevice.h"
#include <VXCommDeviceFramework/DeviceHandle.h>

namespace VXCommDeviceFramework {

namespace {

constexpr auto kRestoredAdvertisingCheck = std::chrono::milliseconds{5000};

bool matches(DeviceCategory filter, const Device& device)
{
    // CATEGORY_NONE works as a wildcard here, so a list asked for with it holds devices of each
    // category.
    return filter == CATEGORY_NONE || device.getCategory() == filter;
}

// "true" and "false" state a flag; anything else (a JSON boolean included) leaves it unstated.
std::optional<bool> readFlag(const nlohmann::json& record, const char* key, const char* warning)
{
    const auto found = record.find(key);
    if (found != record.end() && found->is_string()) {
        const auto& text = found->get_ref<const std::string&>();
        if (text == "true") {
            return true;
        }
        if (text == "false") {
            return false;
        }
        // Other text is ignored without the warning, which is logged only when the key is absent
        // or its value is not a string.
        return std::nullopt;
    }
    logWarning("{}", warning);
    return std::nullopt;
}

} // namespace

DeviceManager::DeviceManager(std::shared_ptr<Clock> clock) : m_helper(std::move(clock)) {}

DeviceManager::~DeviceManager()
{
    logDebug("DeviceManager::~DeviceManager()");
    // No timer action may run against a device that is being destroyed.
    m_helper.cancelTimers();
    m_helper.stopTimers();
    // Must come before the swap below: it reaches the devices through m_devices, which is empty
    // afterwards.
    clearCustomParameters();
    std::map<int, std::unique_ptr<Device>> devices;
    {
        // The map is emptied under the lock and the devices are torn down after it is released, so
        // a thread that still needs m_lock to finish with a device is not blocked by this loop.
        std::lock_guard guard(m_lock);
        devices.swap(m_devices);
    }
    for (auto& [handle, device] : devices) {
        device->killConnections();
        // Waits until the last user has let go of the device. A reference that is never released
        // would keep this loop, and with it the destructor, running for good.
        while (device->referenceCounter() > 0) {
            std::this_thread::yield();
        }
        device.reset();
    }
}

// The caller must hold m_lock. The list follows the map's order, by handle.
std::vector<Device*> DeviceManager::devicesLocked() const
{
    std::vector<Device*> list;
    list.reserve(m_devices.size());
    for (const auto& [handle, device] : m_devices) {
        list.push_back(device.get());
    }
    return list;
}

std::vector<Device*> DeviceManager::allDevices() const
{
    // The lock ends with this call, so callers loop over a snapshot and call the devices unlocked.
    // A device registered meanwhile is not in the list. The pointers are not owning; no method
    // here takes a device out of m_devices before the destructor.
    std::lock_guard guard(m_lock);
    return devicesLocked();
}

int DeviceManager::nextFreeHandleLocked(int from) const
{
    // kMaxHandle is both the largest handle and a bit mask, so the search wraps: from kMaxHandle
    // the first candidate is 0. The loop makes kMaxHandle + 1 steps, which tries each handle once
    // and `from` itself last. When none is free the result is -1, which callers must test. The
    // caller holds m_lock.
    for (int step = 1; step <= kMaxHandle + 1; ++step) {
        const int candidate = (from + step) & kMaxHandle;
        if (candidate != kReservedWatchHandle && !m_devices.contains(candidate)) {
            return candidate;
        }
    }
    return -1;
}

void DeviceManager::addDevice(const std::string& identifier, const std::string& name, int rssi,
                              const std::vector<std::string>& serviceUuids,
                              const std::vector<std::uint8_t>& manufacturerData,
                              std::unique_ptr<INativeBTLEDevice> native)
{
    const std::string lowered = lowercaseIdentifier(identifier);
    // The length is that of the lowercased identifier: four characters are ignored, five are
    // accepted.
    if (lowered.size() < 5) {
        logDebug("Ignoring BTLE device with a short identifier: {}", identifier);
        return;
    }
    Device* device = nullptr;
    bool created = false;
    bool merged = false;
    {
        std::lock_guard guard(m_lock);
        if (const auto known = m_btleHandles.find(lowered); known != m_btleHandles.end()) {
            // m_btleHandles only holds handles that are in m_devices, so at() finds the record; an
            // entry must not outlive its device.
            device = m_devices.at(known->second).get();
            // A restored record only expects its Bluetooth side; the peripheral brings it.
            merged = !device->hasProtocol(PROTOCOL_BTLE);
        } else {
            const int derived = handleFromBtleIdentifier(lowered);
            const auto existing = m_devices.find(derived);
            // Met by ANT first: the same device, now with both radios. A record that expects a
            // Bluetooth identifier of its own (a remembered device) is never that device: a
            // stranger whose identifier derives the same handle takes the next free one.
            if (existing != m_devices.end() && !existing->second->hasProtocol(PROTOCOL_BTLE) &&
                existing->second->getBtleId().empty() && !m_reassigned.contains(derived)) {
                device = existing->second.get();
                merged = true;
            } else {
                int handle = derived;
                // Reached when the derived handle belongs to another device or is the reserved
                // one. The free handle that replaces it no longer follows from the identifier.
                if (existing != m_devices.end() || handle == kReservedWatchHandle) {
                    handle = nextFreeHandleLocked(derived);
                    if (handle < 0) {
                        logError("No free device handle for BTLE device {}", lowered);
                        return;
                    }
                    // Suppose a device derives handle 5, finds it taken and gets 6. Without this
                    // mark, an ANT device whose number derives 6 would be merged into it, although
                    // the two have nothing in common.
                    m_reassigned.insert(handle);
                }
                logDebug("New BTLE device[{}]: {} ({:04x}) [{}], payload size: {}", m_devices.size(), identifier,
                         handle, name, manufacturerData.size());
                auto fresh = std::make_unique<Device>(lowered, handle, std::move(native), m_helper);
                device = fresh.get();
                m_devices.emplace(handle, std::move(fresh));
                created = true;
            }
            // Registers the identifier for a merged as well as for a new record, so the next
            // report takes the short path above.
            m_btleHandles.emplace(lowered, device->getHandler());
        }
    }
    // `native` was moved into a new device already. A record that gains Bluetooth LE takes it in
    // initBtleDevice, and one that had the radio takes it only when the report brings one, so a
    // report without it leaves the current peripheral alone.
    if (merged) {
        device->initBtleDevice(lowered, std::move(native));
        device->notifyUser();
    } else if (!created && native) {
        device->setBtleNativeDevice(std::move(native));
    }
    device->setRssi(rssi);
    for (const auto& service : serviceUuids) {
        device->addService(service);
    }
    device->setName(name);
    // Called once the whole list has been added, not after each service.
    device->allServicesAdded();
    if (!manufacturerData.empty()) {
        device->setAdvertisingData(manufacturerData);
    }
    device->registerMessage(PROTOCOL_BTLE);
    device->showPresence(false);
    // Comes after setName, because the table of known models is matched against the advertised
    // name.
    setCustomParameters(*device);
}

DeviceManager::AntRecord DeviceManager::findOrCreateAnt(int networkKey, int radioFrequency, int deviceType,
                                                        int deviceNumber)
{
    std::lock_guard guard(m_lock);
    // The full device number is the key here, since different numbers can share a handle once they
    // are masked below.
    if (const auto known = m_antHandles.find(deviceNumber); known != m_antHandles.end()) {
        return {m_devices.at(known->second).get(), false};
    }
    int handle = deviceNumber & kMaxHandle;
    const auto existing = m_devices.find(handle);
    // The handle is held by a record without ANT, so the two are taken for one device with both
    // radios. A reassigned handle is excluded because it does not stem from that record's own
    // identity. The caller sets up the ANT side, as `created` is false.
    if (existing != m_devices.end() && !m_reassigned.contains(handle) && !existing->second->hasProtocol(PROTOCOL_ANT)) {
        m_antHandles.emplace(deviceNumber, handle);
        return {existing->second.get(), false};
    }
    if (existing != m_devices.end() || handle == kReservedWatchHandle) {
        handle = nextFreeHandleLocked(handle);
        if (handle < 0) {
            logError("No free device handle for ANT device {:04x}", deviceNumber);
            // An empty result has a null device; both callers return on it.
            return {};
        }
        m_reassigned.insert(handle);
    }
    logDebug("New ANT device[{}]: {:04x} [{:02x}]", m_devices.size(), deviceNumber, deviceType);
    auto fresh = std::make_unique<Device>(deviceType, deviceNumber, networkKey, radioFrequency, handle, m_helper);
    Device* device = fresh.get();
    m_devices.emplace(handle, std::move(fresh));
    m_antHandles.emplace(deviceNumber, handle);
    return {device, true};
}

void DeviceManager::addDevice(int networkKey, int radioFrequency, int deviceType, int deviceNumber)
{
    const auto [device, created] = findOrCreateAnt(networkKey, radioFrequency, deviceType, deviceNumber);
    if (device == nullptr) {
        return;
    }
    if (created) {
        // This overload comes without a broadcast, so there is no signal strength to store for a
        // new device.
        device->setRssi(0);
    } else {
        // The stack states the device's identity: it is taken even when the record is ANT already.
        device->initAntDevice(deviceType, deviceNumber, networkKey, radioFrequency);
        device->notifyUser();
    }
    device->showPresence(false);
    setCustomParameters(*device);
}

void DeviceManager::addDevice(int networkKey, int radioFrequency, const ANTMsg& message)
{
    const auto [device, created] =
        findOrCreateAnt(networkKey, radioFrequency, message.deviceType(), message.deviceNumber());
    if (device == nullptr) {
        return;
    }
    // Only a known record that first gains ANT changes here; a broadcast of an ANT device is news
    // of its values, not of the device.
    if (!created && !device->hasProtocol(PROTOCOL_ANT)) {
        device->initAntDevice(message.deviceType(), message.deviceNumber(), networkKey, radioFrequency);
        device->notifyUser();
    }
    device->setRssi(message.rssi());
    // The message is handed over after initAntDevice, so a record that has just gained ANT is set
    // up before its first broadcast is read.
    device->incomingMsg(message);
    device->showPresence(false);
    setCustomParameters(*device);
}

// Rebuilds a device from its saved record in stages: read, build unregistered, insert under the
// lock, then announce its radios. A missing key or a wrong type throws before anything is
// registered, and the exception goes to the caller.
Device* DeviceManager::restoreDevice(const nlohmann::json& record)
{
    const int handle = record.at("id").get<std::uint16_t>() & kMaxHandle;
    // A handle already in use wins over the record: the existing device is activated and returned,
    // and the rest of the record is not read.
    if (Device* known = findDeviceId(handle)) {
        known->activate(true);
        return known;
    }
    // Everything is read before anything is registered, so a bad record leaves no half device.
    const auto name = record.at("name").get<std::string>();
    const int manufacturer = record.at("manufacturer").get<int>();
    const int model = record.at("model").get<int>();
    const int category = record.at("category").get<int>();
    const auto profiles = record.at("profile").get<std::vector<int>>();
    const auto& protocols = record.at("protocols");
    struct AntChannel {
        int deviceNumber = 0;
        int networkKey = 0;
        int radioFrequency = 0;
    };
    std::optional<AntChannel> antChannel; // of the first channel record
    bool hasAnt = false;
    std::optional<std::tuple<std::string, bool, std::string>> btle; // id, advertising, name
    if (protocols.is_object()) {
        // A null "ANT" counts as absent. An empty list still restores the protocol, but without a
        // channel, so no device number is entered in m_antHandles.
        if (const auto ant = protocols.find("ANT"); ant != protocols.end() && !ant->is_null()) {
            hasAnt = true;
            if (ant->is_array() && !ant->empty()) {
                const auto& first = ant->front();
                // The key is read as unsigned and kept in an int with the same bits: 4294967295
                // becomes -1 where int has 32 bits.
                antChannel.emplace(AntChannel{first.at("devNum").get<int>(),
                                              static_cast<int>(first.at("key").get<unsigned>()),
                                              first.at("rf").get<int>()});
            }
        }
        if (const auto piece = protocols.find("BTLE"); piece != protocols.end() && !piece->is_null()) {
            btle.emplace(piece->at("id").get<std::string>(), piece->at("advertising").get<bool>(),
                         piece->at("name").get<std::string>());
        }
    } else if (!protocols.is_null()) {
        // Throws the library's own exception type, so a caller handles this like a missing key.
        throw nlohmann::json::type_error::create(302, "\"protocols\" must be an object or null", &protocols);
    }
    std::optional<int> ctfOffset;
    if (const auto custom = record.find("customParameters"); custom != record.end() && custom->is_object()) {
        if (const auto offset = custom->find("ctfOffset"); offset != custom->end()) {
            ctfOffset = offset->get<int>();
        }
    }

    auto fresh = std::make_unique<Device>(handle, m_helper);
    // Remembered because `fresh` is moved from on insertion; the comparison further down tells
    // whether this record or another thread's was registered.
    const Device* freshRecord = fresh.get();
    // The category first, so the model is named for it as it was when the record was saved.
    fresh->updateCategory(static_cast<DeviceCategory>(category));
    // Both numbers are needed; a record with only one of them leaves maker and model unset.
    if (manufacturer != 0 && model != 0) {
        fresh->updateManufacturer(manufacturer, model);
    }
    fresh->activate(true);
    for (const int profile : profiles) {
        fresh->addProfile(profile);
    }
    if (hasAnt) {
        fresh->addProtocol(PROTOCOL_ANT);
        if (antChannel) {
            fresh->setAntDeviceNumber(antChannel->deviceNumber);
            fresh->setAntNetwork(antChannel->networkKey);
            fresh->setRadioFrequency(antChannel->radioFrequency);
        }
    }
    std::string lowered;
    if (btle) {
        lowered = lowercaseIdentifier(std::get<0>(*btle));
        // Only expected: the Bluetooth side returns with the peripheral, when the stack retrieves
        // or discovers it again. Setting it up here would connect to a bike that only advertises.
        fresh->expectBtle(lowered);
        fresh->setAdvertising(std::get<1>(*btle));
        fresh->setName(std::get<2>(*btle));
        if (std::get<1>(*btle)) {
            // A remembered advertiser that never shows up is reported lost, so its scan ends.
            fresh->superviseAdvertising(kRestoredAdvertisingCheck);
        }
    }
    if (ctfOffset) {
        fresh->setCTFOffset(*ctfOffset);
    }
    if (manufacturer == 0) {
        logDebug("Restored device {:04x} named {}", handle, fresh->getName());
    }

    Device* device = nullptr;
    {
        std::lock_guard guard(m_lock);
        logTrace("Inserting dev, size {}", m_devices.size());
        // try_emplace leaves `fresh` untouched when the handle was taken meanwhile. The unused
        // device then lives until the function returns, outside the lock.
        const auto [where, inserted] = m_devices.try_emplace(handle, std::move(fresh));
        device = where->second.get(); // registered meanwhile: that one is used, the new one goes
        if (inserted) {
            // A handle that is not the one its radio identity derives was given away from a
            // collision when the record was made: no other device is merged into it.
            if (!lowered.empty()) {
                // An identifier that is already mapped keeps its handle, and the device number
                // below is treated the same way.
                m_btleHandles.try_emplace(lowered, handle);
                if (handleFromBtleIdentifier(lowered) != handle) {
                    m_reassigned.insert(handle);
                }
            }
            if (antChannel) {
                m_antHandles.try_emplace(antChannel->deviceNumber, handle);
                if ((antChannel->deviceNumber & kMaxHandle) != handle) {
                    m_reassigned.insert(handle);
                }
            }
        }
    }
    // Skipped when another thread's device was registered first, so its pending radios are not
    // changed by this record.
    if (device == freshRecord) {
        // The radios it is restored on: each joins as it reports; the ANT stack routes the
        // device number to this record from now on.
        if (btle) {
            device->addPendingProtocol(PROTOCOL_BTLE);
        }
        if (hasAnt) {
            if (auto ant = m_helper.antStack()) {
                // Noted before the stack is told of the device, so a report routed at once already
                // finds ANT awaited. Without an ANT stack nothing is marked, and the device does
                // not wait for a radio that cannot report.
                device->addPendingProtocol(PROTOCOL_ANT);
                ant->associateDevice(device->antDeviceNumber(), device);
            }
        }
    }
    device->showPresence(true);
    logDebug("Device added from user preferences {:04x}: {}", handle, name);
    setCustomParameters(*device);
    return device;
}

bool DeviceManager::needBtleScanning() const
{
    for (const auto* device : allDevices()) {
        if (device->needBtleScanning()) {
            return true;
        }
    }
    return false;
}

void DeviceManager::setProtocolStack(CommsProtocolId protocol, std::shared_ptr<IProtocol> stack)
{
    m_helper.setProtocolStack(protocol, std::move(stack));
}

void DeviceManager::setProtocolStatus(CommsProtocolId protocol, bool enabled)
{
    // The shared flag is set before the devices are told, so a device that asks the helper during
    // its own call sees the new state. Devices not known over this protocol are left alone.
    m_helper.setProtocolStatus(protocol, enabled);
    for (auto* device : allDevices()) {
        if (device->hasProtocol(protocol)) {
            device->setProtocolStatus(protocol, enabled);
        }
    }
}

Device* DeviceManager::findDeviceId(int handle) const
{
    std::lock_guard guard(m_lock);
    const auto found = m_devices.find(handle);
    return found == m_devices.end() ? nullptr : found->second.get();
}

Device* DeviceManager::findDeviceId(std::string_view identifier) const
{
    const std::string lowered = lowercaseIdentifier(identifier);
    std::lock_guard guard(m_lock);
    // Only Bluetooth LE identifiers are looked up, in any letter case; a device known over ANT
    // alone is not found this way.
    if (const auto known = m_btleHandles.find(lowered); known != m_btleHandles.end()) {
        return m_devices.at(known->second).get();
    }
    return nullptr;
}

int DeviceManager::countTotal(DeviceCategory category) const
{
    return static_cast<int>(discoveredDeviceList(category).size());
}

int DeviceManager::countAvailable(DeviceCategory category) const
{
    return static_cast<int>(connectedDeviceList(category).size());
}

std::vector<int> DeviceManager::discoveredDeviceList(DeviceCategory category) const
{
    std::vector<int> handles;
    for (const auto* device : allDevices()) {
        if (device->isPresent() && matches(category, *device)) {
            handles.push_back(device->getHandler());
        }
    }
    return handles;
}

std::vector<int> DeviceManager::connectedDeviceList(DeviceCategory category) const
{
    std::vector<int> handles;
    for (const auto* device : allDevices()) {
        // Stricter than the discovered list: the device must also be active and available, so
        // countAvailable is at most countTotal when nothing changes between the two calls.
        if (device->isPresent() && matches(category, *device) && device->isActive() && device->isAvailable()) {
            handles.push_back(device->getHandler());
        }
    }
    return handles;
}

std::size_t DeviceManager::size() const
{
    std::lock_guard guard(m_lock);
    return m_devices.size();
}

// Hides the devices without deleting them. Records, handles and both lookup maps stay, so a device
// that reports again gets its old handle back.
void DeviceManager::flushDeviceCache()
{
    logDebug("Flushing device cache");
    for (auto* device : allDevices()) {
        device->hidePresence();
    }
}

void DeviceManager::removeDisconnectedDevices()
{
    logDebug("Removing disconnected devices");
    for (auto* device : allDevices()) {
        // Active devices stay visible; that is the difference from flushDeviceCache.
        if (!device->isActive()) {
            device->hidePresence();
        }
    }
}

void DeviceManager::setSignalQualityMeasurePeriod(int seconds)
{
    // The helper keeps the period as the shared setting, and the loop passes it to the devices
    // that exist already.
    m_helper.setSignalQualityMeasurePeriod(seconds);
    for (auto* device : allDevices()) {
        device->setSignalQualityMeasurePeriod(seconds);
    }
}

void DeviceManager::clearCustomParameters()
{
    {
        // This lock is released before allDevices takes m_lock, so the two are not nested and no
        // lock order has to be kept.
        std::lock_guard guard(m_knownMutex);
        m_knownDevices.clear();
    }
    for (auto* device : allDevices()) {
        device->setCustomParameters(DeviceSimulatedParam{});
    }
}

void DeviceManager::applyBtleParameters(const std::string& text)
{
    const auto document = nlohmann::json::parse(text);
    // Parsing and this lookup come before the clearing, so text that is no JSON or lacks the key
    // leaves the current table in place. A bad record found later throws with the table cleared
    // and partly filled.
    const auto& records = document.at("KnownDevices");
    clearCustomParameters();
    for (const auto& record : records) {
        DeviceSimulatedParam entry(record.at("displayName").get<std::string>(),
                                   record.at("BTLENameBeginning").get<std::string>());
        if (const auto simulation = readFlag(record, "simulationSupported",
                                             "simulationSupported parameter of BTLE parameters is missing")) {
            entry.setIsSumulationSupported(*simulation);
        }
        if (const auto erg = readFlag(record, "ergSupported", "ergSupported parameter of BTLE parameters is missing")) {
            entry.setIsERGSupported(*erg);
        }
        // Held for one insertion and released at the end of each round; the lock taken after the
        // loop would otherwise block on itself.
        std::lock_guard guard(m_knownMutex);
        // emplace keeps the first of two records with the same name beginning. Registered devices
        // are not matched here; having been cleared, they get their entry at their next addDevice.
        m_knownDevices.emplace(entry.getBTLENameBeginning(), entry);
    }
    std::lock_guard guard(m_knownMutex);
    logDebug("_knownDevices isEmpty: {}", m_knownDevices.empty());
    for (const auto& [beginning, entry] : m_knownDevices) {
        logDebug("_knownDevices element: first {} second is empty {}", beginning, entry.isEmpty());
    }
}

bool DeviceManager::loadBTLEParameters(const std::string& text)
{
    logDebug("VXCommDevice::loadBTLEParameters: {}", text);
    try {
        applyBtleParameters(text);
        return true;
    } catch (const nlohmann::json::exception& error) {
        logError("Failed to parse BTLE parameters: {}, error: {}", text, error.what());
        // The defaults clear the table again, which removes what a half-read text left behind.
        // False therefore means that the default table is in use, not that there is none.
        setDefaultBtleParamters();
        return false;
    }
}

void DeviceManager::setDefaultBtleParamters()
{
    // An exception is not caught here, so the built-in text has to parse.
    applyBtleParameters(kBtleParametersDefaultStr);
}

void DeviceManager::setCustomParameters(Device& device)
{
    const std::string advertised = device.getBtleName();
    const std::string globalId = device.getId();
    std::optional<DeviceSimulatedParam> match;
    {
        std::lock_guard guard(m_knownMutex);
        for (const auto& [beginning, entry] : m_knownDevices) {
            const bool startsBy = advertised.starts_with(beginning);
            logDebug("DeviceManager::setCustomParameters[({})]: BTLEName {}, startsBy {}, Beginning {},", globalId,
                     advertised, startsBy, beginning);
            if (startsBy) {
                // There is no break, so the last match in key order stays, and a longer beginning
                // sorts after its own prefix. With "AB" and "ABC" in the table, the name "ABC1"
                // matches both and gets the entry of "ABC".
                match = entry;
            }
        }
    }
    // The entry was copied, so the device is called with m_knownMutex released. Without a match
    // the device keeps the parameters it has.
    if (match) {
        device.setCustomParameters(*match);
    }
}

std::map<std::string, DeviceSimulatedParam> DeviceManager::knownDevices() const
{
    // Returns a copy, which later loads do not change.
    std::lock_guard guard(m_knownMutex);
    return m_knownDevices;
}

} // namespace VXCommDeviceFramework
