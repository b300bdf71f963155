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
constexpr std::uint8_t kPropertyNotify = 0x10;
constexpr std::uint8_t kPropertyIndicate = 0x20;

} // namespace

// ---- ANT profiles

void Device::addProfile(int deviceType)
{
    const bool added = m_ant.add(deviceType, [&] {
        logDebug("Adding profile {:02x} to device {:04x}", deviceType, m_id);
        return m_helper.profileFactory().createAntProfile(deviceType, &m_antDevice, m_identity.manufacturer());
    });
    if (added) {
        antProfileAdded(deviceType);
    }
}

bool Device::existsProfile(int deviceType) const
{
    return m_ant.exists(deviceType);
}

std::shared_ptr<IANTProfile> Device::getProfile(int deviceType) const
{
    return m_ant.profile(deviceType);
}

std::vector<int> Device::getProfileList() const
{
    return m_ant.types();
}

int Device::getTrainerProfile() const
{
    const int type = m_ant.controllableTrainerType();
    logTraceHere("Device {:04x} trainer profile: {:02x}", m_id, type);
    return type;
}

std::shared_ptr<IANTProfile> Device::trainerProfile() const
{
    return m_ant.trainer();
}

void Device::updateProfile(std::unique_ptr<IANTProfile> profile, int deviceType)
{
    if (!profile) {
        return;
    }
    logTraceHere("Device {:04x} changing ANT profile", m_id);
    // The old profile may be the caller: it lives until the next message has been handled.
    m_ant.replace(deviceType, std::move(profile));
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
        m_ant.setStatus(deviceType, ANT_STATUS_CONNECTING);
        ant->openChannel(m_ant.network(), m_ant.radioFrequency(), profile->period(), antDeviceNumber(), deviceType,
                         this);
    } else {
        m_ant.setStatus(deviceType, ANT_STATUS_IDLE);
    }
    m_ant.trackRetries(deviceType);
    if (deviceType == getTrainerProfile()) {
        m_identity.storeCategory(CATEGORY_TRAINER);
        m_ant.adoptTrainer(deviceType);
        auto* controllable = dynamic_cast<IDevProfileControllable*>(profile.get());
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
                 trainerProfile() ? "yes" : "no", static_cast<int>(m_identity.storedCategory()), deviceType,
                 static_cast<int>(getAntStatus(deviceType)));
}

AntConnectionStatus Device::getAntStatus(int deviceType) const
{
    return m_ant.status(deviceType);
}

int Device::countAntStatus(AntConnectionStatus status) const
{
    return m_ant.count(status);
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
    if (!scanning && m_ant.markConnected(type)) {
        onChannelActivation(type);
    }
    m_lastMsgFromAnt.store(true);
    profile->incomingAntMsg(msg);
    m_ant.releaseReplaced();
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
    m_lastMsgTime.store(m_helper.clock()->now());
}

template <class Deliver>
void Device::routeAntValue(int deviceType, Deliver&& deliver)
{
    addProfile(deviceType);
    auto profile = getProfile(deviceType);
    if (!profile) {
        return;
    }
    if (m_ant.markConnected(deviceType, ANT_STATUS_CONNECTING)) {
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
    m_lastMsgTime.store(m_helper.clock()->now());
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
    if (service != SERVICE_UNKNOWN) {
        m_link.addService(service);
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
    const bool added =
        m_link.addCharacteristic(serviceType, characteristicType, properties, [this](BtleProfileId kind) {
            return m_helper.profileFactory().createBtleProfile(kind, &m_antDevice);
        });
    if (!added) {
        return;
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
    return m_link.hasService(service);
}

bool Device::hasCharacteristic(BTLEServiceUUID service, BTLECharacteristicUUID characteristic) const
{
    return m_link.hasCharacteristic(service, characteristic);
}

bool Device::characteristicWriteAck(BTLEServiceUUID service, BTLECharacteristicUUID characteristic) const
{
    return m_link.characteristicWriteAck(service, characteristic);
}

std::vector<std::string> Device::services() const
{
    return m_link.services();
}

void Device::clearServices()
{
    m_link.clearServices();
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
        for (const auto& [service, characteristic, properties] : m_link.characteristics()) {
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

void Device::incomingMsg(const BTLEMsg& msg)
{
    ++m_referenceCounter;
    if (!m_connectionsKilled.load()) {
        m_lastMsgFromAnt.store(false);
        // Holding the set keeps its profiles alive while one of them handles the message, even if a
        // reconnection starts a new set meanwhile.
        const auto set = m_link.currentSet();
        if (auto* profile = m_link.findProfile(*set, msg.serviceType(), msg.characteristicType())) {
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
        m_lastMsgTime.store(m_helper.clock()->now());
        if (m_active.load() && m_btleState.load() == BTLE_STATUS_DISCONNECTED) {
            post(Input::of(InputKind::LinkWanted));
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
    auto set = m_link.currentSet();
    IBTLEProfile* profile = m_link.findProfile(*set, SERVICE_KEISER_VIRTUAL, CHAR_KEISER_VIRTUAL);
    if (profile == nullptr) {
        addServiceCharacteristic(BTLEServices::gattServiceUUID(SERVICE_KEISER_VIRTUAL),
                                 BTLEServices::gattCharacteristicUUID(CHAR_KEISER_VIRTUAL), 0);
        set = m_link.currentSet();
        profile = m_link.findProfile(*set, SERVICE_KEISER_VIRTUAL, CHAR_KEISER_VIRTUAL);
    }
    if (profile != nullptr) {
        profile->incomingBtleMsg(msg);
    }
    ++m_btleMsgCount;
    m_advertising.store(true);
    m_lastMsgTime.store(m_helper.clock()->now());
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
    const int type = m_ant.trainerType();
    const auto ant = m_helper.antStack();
    if (getAntStatus(type) == ANT_STATUS_CONNECTED && ant != nullptr) {
        ant->sendMsg(antDeviceNumber(), type, msg);
    } else {
        logTraceHere("Device {:04x} trying to send ANT msg without a controllable profile connected", m_id);
    }
}

void Device::sendBTLEMsg(const BTLEMsg& msg)
{
    m_link.writes().enqueue(msg);
    checkBtleTx();
}

void Device::scheduleTxCheck()
{
    if (!m_link.claimTxCheck()) {
        return;
    }
    schedule(BtleWriteQueue::kPacing, [this] {
        m_link.releaseTxCheck();
        checkBtleTx();
    });
}

void Device::checkBtleTx()
{
    auto turn = m_link.writes().next(m_helper.clock()->now());
    if (turn.pending) {
        scheduleTxCheck();
    }
    if (turn.message && !sendBTLEMsgAsync(std::move(*turn.message))) {
        // Nothing is in flight: the next write need not wait for an answer that never comes.
        m_link.writes().writeFinished();
        if (!m_link.writes().empty()) {
            scheduleTxCheck();
        }
    }
}

bool Device::sendBTLEMsgAsync(BTLEMsg msg)
{
    if (!hasProtocol(PROTOCOL_BTLE) || m_btleState.load() <= BTLE_STATUS_CONNECTED) {
        logDebug("Device {:04x} not connected, BTLE msg dropped: {}", m_id, msg.toString());
        m_link.countFailedWrite();
        return false;
    }
    if (!m_link.hasService(msg.serviceType())) {
        logWarning("Device {:04x} failed to send BTLE msg, unknown service {}", m_id,
                   BTLEServices::gattServiceName(msg.serviceType()));
        m_link.countFailedWrite();
        return false;
    }
    if (!m_link.hasCharacteristic(msg.serviceType(), msg.characteristicType())) {
        logWarning("Device {:04x} failed to send BTLE msg, unknown charateristic {}", m_id,
                   BTLEServices::gattCharacteristicName(msg.characteristicType()));
        m_link.countFailedWrite();
        return false;
    }
    logDebug("Device {:04x} sending BTLE msg {}", m_id, msg.toString());
    msg.requiresResponse(characteristicWriteAck(msg.serviceType(), msg.characteristicType()));
    const auto native = nativeDevice();
    if (!native || !native->sendMsg(msg)) {
        logWarning("Device {:04x} BTLE write failed: {}", m_id, msg.toString());
        m_link.countFailedWrite();
        return false;
    }
    return true;
}

} // namespace VXCommDeviceFramework
