// Device: profiles, services and message routing, and the paced Bluetooth LE writes.

#include <algorithm>

#include "ANTMsg.h"
#include "CommsLog.h"
#include "DevProfileFactory.h"
#include "Device.h"
#include "DeviceHelper.h"
#include "IANT.h"
#include "IANTProfile.h"
#include "IBTLEProfile.h"
#include "IDevProfileControllable.h"
#include "INativeBTLEDevice.h"

namespace VXCommDeviceFramework {

namespace {

constexpr std::uint8_t kPropertyRead = 0x02;
constexpr std::uint8_t kPropertyWriteAck = 0x08;
constexpr std::uint8_t kPropertyNotify = 0x10;
constexpr std::uint8_t kPropertyIndicate = 0x20;

bool isBtleCharacteristicWrittable(std::uint8_t properties)
{
    return (properties & 0x6C) != 0;
}

} // namespace

// ---- ANT profiles

void Device::addProfile(int deviceType)
{
    {
        std::lock_guard guard(m_profilesMutex);
        if (m_antProfiles.contains(deviceType)) {
            return;
        }
        logDebug("Adding profile {:02x} to device {:04x}", deviceType, m_id);
        auto profile = m_helper.profileFactory().createAntProfile(deviceType, &m_antDevice, m_manufacturer.load());
        if (!profile) {
            return;
        }
        m_antProfiles.emplace(deviceType, std::shared_ptr<IANTProfile>(std::move(profile)));
    }
    antProfileAdded(deviceType);
}

bool Device::existsProfile(int deviceType) const
{
    std::lock_guard guard(m_profilesMutex);
    return m_antProfiles.contains(deviceType);
}

std::shared_ptr<IANTProfile> Device::getProfile(int deviceType) const
{
    std::lock_guard guard(m_profilesMutex);
    const auto found = m_antProfiles.find(deviceType);
    return found == m_antProfiles.end() ? nullptr : found->second;
}

std::vector<int> Device::getProfileList() const
{
    std::lock_guard guard(m_profilesMutex);
    std::vector<int> types;
    for (const auto& [type, profile] : m_antProfiles) {
        types.push_back(type);
    }
    return types;
}

int Device::getTrainerProfile() const
{
    std::lock_guard guard(m_profilesMutex);
    for (const auto& [type, profile] : m_antProfiles) {
        if (type == 0x11 || type == 0x28 || type == 0x70 || type == 0x98) {
            logTraceHere("Device {:02x}-{:04x} hasTrainerProfile", type, m_id);
            if (dynamic_cast<IDevProfileControllable*>(profile.get()) != nullptr) {
                return type;
            }
        }
    }
    logTraceHere("Device {:04x} has not trainer profile", m_id);
    return -1;
}

std::shared_ptr<IANTProfile> Device::trainerProfile() const
{
    std::lock_guard guard(m_profilesMutex);
    if (!m_hasAntControllable) {
        return nullptr;
    }
    const auto found = m_antProfiles.find(m_trainerProfileType);
    return found == m_antProfiles.end() ? nullptr : found->second;
}

void Device::updateProfile(std::unique_ptr<IANTProfile> profile, int deviceType)
{
    if (!profile) {
        return;
    }
    logTraceHere("Device {:04x} changing ANT profile", m_id);
    {
        std::lock_guard guard(m_profilesMutex);
        auto& slot = m_antProfiles[deviceType];
        if (slot) {
            // The old profile may be the caller: it lives until the next message has been handled.
            m_replacedProfiles.push_back(std::move(slot));
        }
        slot = std::shared_ptr<IANTProfile>(std::move(profile));
    }
    antProfileAdded(deviceType);
}

void Device::antProfileAdded(int deviceType)
{
    std::shared_ptr<IANTProfile> profile = getProfile(deviceType);
    if (!profile) {
        return;
    }
    const auto ant = m_helper.antStack();
    if (m_active.load() && hasProtocol(PROTOCOL_ANT) && ant != nullptr) {
        setAntStatus(deviceType, ANT_STATUS_CONNECTING);
        ant->openChannel(m_antNetwork.load(), m_radioFrequency.load(), profile->period(), m_id, deviceType, this);
    } else {
        setAntStatus(deviceType, ANT_STATUS_IDLE);
    }
    {
        std::lock_guard guard(m_profilesMutex);
        m_antRetries.try_emplace(deviceType, 0);
    }
    if (deviceType == getTrainerProfile()) {
        m_category.store(CATEGORY_TRAINER);
        IDevProfileControllable* controllable = nullptr;
        {
            std::lock_guard guard(m_profilesMutex);
            m_trainerProfileType = deviceType;
            m_hasAntControllable = true;
            controllable = dynamic_cast<IDevProfileControllable*>(profile.get());
        }
        if (m_active.load() &&
            (countAntStatus(ANT_STATUS_CONNECTED) > 0 || m_btleState.load() == BTLE_STATUS_SERVICES_GATHERED) &&
            controllable != nullptr) {
            controllable->init();
            subscribeToConfig(true);
        }
    } else {
        updateCategory(getCategoryByDeviceType());
    }
    logTraceHere("{:04x} has controllable profile? {}, category: {}, ant status {:02x}: {}", m_id,
                 trainerProfile() ? "yes" : "no", static_cast<int>(m_category.load()), deviceType,
                 static_cast<int>(getAntStatus(deviceType)));
}

AntConnectionStatus Device::getAntStatus(int deviceType) const
{
    std::lock_guard guard(m_profilesMutex);
    if (const auto retries = m_antRetries.find(deviceType); retries != m_antRetries.end() && retries->second > 2) {
        return ANT_STATUS_GIVEN_UP;
    }
    const auto found = m_antStatus.find(deviceType);
    return found == m_antStatus.end() ? ANT_STATUS_IDLE : found->second;
}

int Device::countAntStatus(AntConnectionStatus status) const
{
    std::lock_guard guard(m_profilesMutex);
    return static_cast<int>(
        std::ranges::count_if(m_antStatus, [status](const auto& entry) { return entry.second == status; }));
}

void Device::setAntStatus(int deviceType, AntConnectionStatus status)
{
    std::lock_guard guard(m_profilesMutex);
    m_antStatus[deviceType] = status;
}

bool Device::isAntAvailable() const
{
    return countAntStatus(ANT_STATUS_CONNECTED) > 0;
}

bool Device::isAntConnecting() const
{
    return countAntStatus(ANT_STATUS_CONNECTING) > 0;
}

void Device::incomingMsg(const ANTMsg& msg)
{
    const int type = msg.deviceType();
    addProfile(type);
    auto profile = getProfile(type);
    if (!profile) {
        return;
    }
    const auto ant = m_helper.antStack();
    const bool scanning = ant != nullptr && ant->isScanningChannel(msg.channel());
    if (getAntStatus(type) != ANT_STATUS_CONNECTED && !scanning) {
        setAntStatus(type, ANT_STATUS_CONNECTED);
        onChannelActivation(type);
    }
    m_lastMsgFromAnt.store(true);
    profile->incomingAntMsg(msg);
    {
        std::lock_guard guard(m_profilesMutex);
        m_replacedProfiles.clear();
    }
    ++m_antMsgCount;
    if (const int rssi = msg.rssi(); rssi != 0 && rssi != m_rssi.load()) {
        m_rssi.store(rssi);
        setSensorValue(SENSOR_SIGNAL_STRENGTH, static_cast<float>(rssi));
    }
    activateAnt();
    if ((scanning || m_active.load()) && !m_present.exchange(true)) {
        m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_DISCOVERED);
    }
    if (!m_active.load() && !scanning && isProbingComplete()) {
        deactivateAnt();
    }
    if (!scanning) {
        m_antQuality.registerPackets(1);
    }
    std::lock_guard guard(m_mutex);
    m_lastMsgTime = m_helper.clock()->now();
}

template <class Deliver>
void Device::routeAntValue(int deviceType, Deliver&& deliver)
{
    addProfile(deviceType);
    auto profile = getProfile(deviceType);
    if (!profile) {
        return;
    }
    if (getAntStatus(deviceType) == ANT_STATUS_CONNECTING) {
        setAntStatus(deviceType, ANT_STATUS_CONNECTED);
        onChannelActivation(deviceType);
    }
    m_lastMsgFromAnt.store(true);
    deliver(*profile);
    ++m_antMsgCount;
    const auto status = getAntStatus(deviceType);
    if (m_active.load()) {
        if (status == ANT_STATUS_IDLE || status == ANT_STATUS_CLOSING) {
            activateAnt();
        }
    } else if (isProbingComplete()) {
        deactivateAnt();
    }
    if (!m_present.exchange(true)) {
        m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_DISCOVERED);
    }
    m_antQuality.registerPackets(1);
    std::lock_guard guard(m_mutex);
    m_lastMsgTime = m_helper.clock()->now();
}

void Device::incomingValue(int deviceType, int valueType, int value)
{
    routeAntValue(deviceType, [&](IANTProfile& profile) { profile.incomingAntValue(valueType, value); });
}

void Device::incomingValue(int deviceType, CommsSensorType sensor, float value)
{
    routeAntValue(deviceType, [&](IANTProfile& profile) { profile.incomingAntValue(sensor, value); });
}

// ---- Bluetooth LE services

std::shared_ptr<BtleProfileSet> Device::currentSet() const
{
    std::lock_guard guard(m_servicesMutex);
    return m_profileSet;
}

void Device::addService(const std::string& service)
{
    const BTLEServiceUUID type = BTLEServices::gattServiceType(service);
    if (type == SERVICE_UNKNOWN) {
        logTraceHere("Device {:04x} BTLE advertising unknown: {}", m_id, service);
        return;
    }
    addService(type);
}

void Device::addService(BTLEServiceUUID service)
{
    if (service == SERVICE_UNKNOWN) {
        return;
    }
    std::lock_guard guard(m_servicesMutex);
    if (m_profileSet->services.try_emplace(service).second) {
        m_servicesChanged = true;
    }
}

void Device::addServiceCharacteristic(std::string service, std::string characteristic, std::uint8_t properties)
{
    const BTLEServiceUUID serviceType = BTLEServices::gattServiceType(service);
    const BTLECharacteristicUUID characteristicType = BTLEServices::gattCharacteristicType(characteristic);
    if (serviceType == SERVICE_UNKNOWN || characteristicType == CHAR_UNKNOWN) {
        return;
    }
    logDebug("Device {:04x} service {} characteristic {} properties: {:#x}", m_id,
             BTLEServices::gattServiceName(serviceType), BTLEServices::gattCharacteristicName(characteristicType),
             properties);
    addService(serviceType);
    const BtleProfileId kind = DevProfileFactory::getBTLEProfileId(serviceType, characteristicType);
    IDevProfileControllable* controllable = nullptr;
    {
        std::lock_guard guard(m_servicesMutex);
        auto& set = *m_profileSet;
        auto& list = set.services[serviceType];
        if (std::ranges::any_of(list,
                                [&](const BTLECharacteristic& known) { return known.type == characteristicType; })) {
            return;
        }
        auto entry = set.profiles.find(kind);
        if (entry == set.profiles.end()) {
            entry = set.profiles.emplace(kind, m_helper.profileFactory().createBtleProfile(kind, &m_antDevice)).first;
        }
        if (entry->second) {
            controllable = dynamic_cast<IDevProfileControllable*>(entry->second.get());
        }
        const bool controllableWrite = controllable != nullptr && isBtleCharacteristicWrittable(properties);
        list.push_back({characteristicType, properties, controllableWrite});
        if (controllableWrite) {
            set.controllables.try_emplace(kind, controllable);
        }
    }
    if ((properties & kPropertyRead) != 0) {
        logTraceHere("Reading characteristic: {}", characteristic);
        if (const auto native = nativeDevice()) {
            native->readCharacteristic(service, characteristic);
        }
    }
}

bool Device::hasService(BTLEServiceUUID service) const
{
    std::lock_guard guard(m_servicesMutex);
    return m_profileSet->services.contains(service);
}

bool Device::hasCharacteristic(BTLEServiceUUID service, BTLECharacteristicUUID characteristic) const
{
    std::lock_guard guard(m_servicesMutex);
    const auto found = m_profileSet->services.find(service);
    return found != m_profileSet->services.end() &&
           std::ranges::any_of(found->second, [&](const BTLECharacteristic& c) { return c.type == characteristic; });
}

bool Device::characteristicWriteAck(BTLEServiceUUID service, BTLECharacteristicUUID characteristic) const
{
    std::lock_guard guard(m_servicesMutex);
    const auto found = m_profileSet->services.find(service);
    if (found == m_profileSet->services.end()) {
        return false;
    }
    return std::ranges::any_of(found->second, [&](const BTLECharacteristic& c) {
        return c.type == characteristic && (c.properties & kPropertyWriteAck) != 0;
    });
}

std::vector<std::string> Device::services() const
{
    std::lock_guard guard(m_servicesMutex);
    std::vector<std::string> list;
    for (const auto& [type, characteristics] : m_profileSet->services) {
        list.push_back(BTLEServices::gattServiceUUID(type));
    }
    return list;
}

void Device::clearServices()
{
    std::shared_ptr<BtleProfileSet> previous;
    {
        std::lock_guard guard(m_servicesMutex);
        previous = std::exchange(m_profileSet, std::make_shared<BtleProfileSet>());
    }
    // The old profiles go when the last message being handled by them returns.
}

void Device::getAllServices()
{
    const auto native = nativeDevice();
    if (native && m_helper.protocolStatus(PROTOCOL_BTLE)) {
        logTraceHere("Device {:04x} reading all services", m_id);
        clearServices();
        native->getAllServices();
    }
}

void Device::subscribeBtleNotifications()
{
    logTraceHere("Subscribing all interesting characteristics");
    {
        const auto native = nativeDevice();
        if (!native) {
            return;
        }
        std::vector<std::tuple<std::string, std::string, std::uint8_t>> targets;
        {
            std::lock_guard services(m_servicesMutex);
            for (const auto& [service, list] : m_profileSet->services) {
                for (const auto& characteristic : list) {
                    targets.emplace_back(BTLEServices::gattServiceUUID(service),
                                         BTLEServices::gattCharacteristicUUID(characteristic.type),
                                         characteristic.properties);
                }
            }
        }
        for (const auto& [service, characteristic, properties] : targets) {
            if (m_btleState.load() == BTLE_STATUS_DISCONNECTED) {
                break;
            }
            if ((properties & kPropertyNotify) != 0) {
                native->subscribeCharacteristic(service, characteristic);
            }
            if ((properties & kPropertyIndicate) != 0) {
                native->indicateCharacteristic(service, characteristic);
            }
        }
    }
    BtleConnectionStatus gathered = BTLE_STATUS_SERVICES_GATHERED;
    if (m_btleState.compare_exchange_strong(gathered, BTLE_STATUS_READY)) {
        m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_CONNECTED);
        subscribeToConfig(true);
        m_connectedReported.store(true);
        if (countAntStatus(ANT_STATUS_CONNECTED) == 0) {
            m_btleQuality.setMeasurePeriod(&m_helper.getTimerManager(), m_helper.signalQualityPeriod());
        }
        // Writes left from an earlier connection may leave now.
        scheduleTxCheck();
    }
}

IBTLEProfile* Device::findProfile(const BtleProfileSet& set, BTLEServiceUUID service,
                                  BTLECharacteristicUUID characteristic) const
{
    const auto found = set.profiles.find(DevProfileFactory::getBTLEProfileId(service, characteristic));
    return found == set.profiles.end() ? nullptr : found->second.get();
}

void Device::incomingMsg(const BTLEMsg& msg)
{
    ++m_referenceCounter;
    if (!m_connectionsKilled.load()) {
        m_lastMsgFromAnt.store(false);
        // Holding the set keeps its profiles alive while one of them handles the message, even if a
        // reconnection starts a new set meanwhile.
        const auto set = currentSet();
        IBTLEProfile* profile = nullptr;
        {
            std::lock_guard guard(m_servicesMutex);
            profile = findProfile(*set, msg.serviceType(), msg.characteristicType());
        }
        if (profile != nullptr) {
            profile->incomingBtleMsg(msg);
        } else {
            logDebug("No profile for Bluetooth msg {}: {}", BTLEServices::gattServiceName(msg.serviceType()),
                     BTLEServices::gattCharacteristicName(msg.characteristicType()));
        }
        if (const int rssi = msg.rssi(); rssi != 0 && rssi != m_rssi.load()) {
            m_rssi.store(rssi);
            setSensorValue(SENSOR_SIGNAL_STRENGTH, static_cast<float>(rssi));
        }
        ++m_btleMsgCount;
        {
            std::lock_guard guard(m_mutex);
            m_lastMsgTime = m_helper.clock()->now();
        }
        if (m_active.load() && m_btleState.load() == BTLE_STATUS_DISCONNECTED) {
            activateBtle();
        }
        if (!m_present.exchange(true)) {
            m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_DISCOVERED);
        }
    }
    --m_referenceCounter;
}

void Device::incomingAdvertisingData(const std::vector<std::uint8_t>& data)
{
    if (getBtleName() != "M3" || data.empty()) {
        return;
    }
    const BTLEMsg msg(SERVICE_KEISER_VIRTUAL, CHAR_KEISER_VIRTUAL, data.data(), static_cast<int>(data.size()), false);
    logDebug("Incoming Keiser msg: {}", msg.toString());
    auto set = currentSet();
    IBTLEProfile* profile = nullptr;
    {
        std::lock_guard guard(m_servicesMutex);
        profile = findProfile(*set, SERVICE_KEISER_VIRTUAL, CHAR_KEISER_VIRTUAL);
    }
    if (profile == nullptr) {
        addServiceCharacteristic(BTLEServices::gattServiceUUID(SERVICE_KEISER_VIRTUAL),
                                 BTLEServices::gattCharacteristicUUID(CHAR_KEISER_VIRTUAL), 0);
        set = currentSet();
        std::lock_guard guard(m_servicesMutex);
        profile = findProfile(*set, SERVICE_KEISER_VIRTUAL, CHAR_KEISER_VIRTUAL);
    }
    if (profile != nullptr) {
        profile->incomingBtleMsg(msg);
    }
    ++m_btleMsgCount;
    m_advertising.store(true);
    {
        std::lock_guard guard(m_mutex);
        m_lastMsgTime = m_helper.clock()->now();
    }
    if (!m_present.exchange(true)) {
        m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_DISCOVERED);
    }
}

// ---- outgoing messages

void Device::sendANTMsg(ANTMsg& msg)
{
    if (!hasProtocol(PROTOCOL_ANT)) {
        return;
    }
    const int type = [this] {
        std::lock_guard guard(m_profilesMutex);
        return m_trainerProfileType;
    }();
    const auto ant = m_helper.antStack();
    if (getAntStatus(type) == ANT_STATUS_CONNECTED && ant != nullptr) {
        ant->sendMsg(m_id, type, msg);
    } else {
        logTraceHere("Device {:04x} trying to send ANT msg without a controllable profile connected", m_id);
    }
}

void Device::sendBTLEMsg(const BTLEMsg& msg)
{
    m_txQueue.enqueue(msg);
    checkBtleTx();
}

void Device::scheduleTxCheck()
{
    if (m_txCheckScheduled.exchange(true)) {
        return;
    }
    schedule(BtleWriteQueue::kPacing, [this] {
        m_txCheckScheduled.store(false);
        checkBtleTx();
    });
}

void Device::checkBtleTx()
{
    auto turn = m_txQueue.next(m_helper.clock()->now());
    if (turn.pending) {
        scheduleTxCheck();
    }
    if (turn.message && !sendBTLEMsgAsync(std::move(*turn.message))) {
        // Nothing is in flight: the next write need not wait for an answer that never comes.
        m_txQueue.writeFinished();
        if (!m_txQueue.empty()) {
            scheduleTxCheck();
        }
    }
}

bool Device::sendBTLEMsgAsync(BTLEMsg msg)
{
    if (!hasProtocol(PROTOCOL_BTLE) || m_btleState.load() <= BTLE_STATUS_CONNECTED) {
        logDebug("Device {:04x} not connected, BTLE msg dropped: {}", m_id, msg.toString());
        ++m_failedWrites;
        return false;
    }
    {
        std::lock_guard guard(m_servicesMutex);
        const auto& services = m_profileSet->services;
        const auto service = services.find(msg.serviceType());
        if (service == services.end()) {
            logWarning("Device {:04x} failed to send BTLE msg, unknown service {}", m_id,
                       BTLEServices::gattServiceName(msg.serviceType()));
            ++m_failedWrites;
            return false;
        }
        if (!std::ranges::any_of(service->second,
                                 [&](const BTLECharacteristic& c) { return c.type == msg.characteristicType(); })) {
            logWarning("Device {:04x} failed to send BTLE msg, unknown charateristic {}", m_id,
                       BTLEServices::gattCharacteristicName(msg.characteristicType()));
            ++m_failedWrites;
            return false;
        }
    }
    logDebug("Device {:04x} sending BTLE msg {}", m_id, msg.toString());
    msg.requiresResponse(characteristicWriteAck(msg.serviceType(), msg.characteristicType()));
    const auto native = nativeDevice();
    if (!native || !native->sendMsg(msg)) {
        logWarning("Device {:04x} BTLE write failed: {}", m_id, msg.toString());
        ++m_failedWrites;
        return false;
    }
    return true;
}

} // namespace VXCommDeviceFramework
