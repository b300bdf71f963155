#include "Device.h"

#include "CommsLog.h"
#include "DeviceHelper.h"
#include "INativeBTLEDevice.h"
#include "Sensor.h"
#include "SensorManager.h"

#include <VXCommDeviceFramework/DeviceHandle.h>

#include <algorithm>

namespace VXCommDeviceFramework {

namespace {
constexpr auto kIncomingMsgTimeout = std::chrono::seconds{15};
constexpr std::size_t kMaxNameBytes = 99;
} // namespace

Device::Device(std::string btleId, int handle, std::unique_ptr<INativeBTLEDevice> native, DeviceHelper& helper)
    : m_helper(helper), m_id(handle), m_btleQuality(helper.clock(), 2.0F), m_antQuality(helper.clock(), 4.0F)
{
    m_capabilities.fill(true);
    m_btleQuality.subscribeSignalQuality(this);
    m_antQuality.subscribeSignalQuality(this);
    initBtleDevice(std::move(btleId), std::move(native));
}

Device::Device(int deviceType, int deviceNumber, int network, int radioFrequency, int handle, DeviceHelper& helper)
    : m_helper(helper), m_id(handle), m_btleQuality(helper.clock(), 2.0F), m_antQuality(helper.clock(), 4.0F)
{
    m_capabilities.fill(true);
    m_btleQuality.subscribeSignalQuality(this);
    m_antQuality.subscribeSignalQuality(this);
    initAntDevice(deviceType, deviceNumber, network, radioFrequency);
}

Device::~Device()
{
    logTraceHere("Device {:04x} RX: ANT {}, BTLE {}", m_id, m_antConnectedProfiles.load() > 0 ? "connected" : "-",
                 m_btleState.load() > BTLE_STATUS_DISCONNECTED ? "connected" : "-");
    m_active.store(false);
    m_btleQuality.setMeasurePeriod(nullptr, 0);
    m_antQuality.setMeasurePeriod(nullptr, 0);
    std::lock_guard guard(m_btleMutex);
    m_nativeDevice.reset();
}

std::string Device::getId() const
{
    return globalIdFromHandle(m_id);
}

void Device::initBtleDevice(std::string btleId, std::unique_ptr<INativeBTLEDevice> native)
{
    {
        std::lock_guard guard(m_mutex);
        m_protocols.insert(PROTOCOL_BTLE);
        m_btleId = lowercaseIdentifier(btleId);
    }
    {
        std::lock_guard guard(m_btleMutex);
        m_nativeDevice = std::move(native);
        if (m_nativeDevice) {
            m_nativeDevice->init();
        }
    }
    if (m_active.load()) {
        activate(true);
    }
}

void Device::initAntDevice(int /*deviceType*/, int /*deviceNumber*/, int network, int radioFrequency)
{
    m_antNetwork.store(network);
    m_radioFrequency.store(radioFrequency);
    std::lock_guard guard(m_mutex);
    m_protocols.insert(PROTOCOL_ANT);
}

void Device::setBtleNativeDevice(std::unique_ptr<INativeBTLEDevice> native)
{
    std::unique_ptr<INativeBTLEDevice> previous;
    {
        std::lock_guard guard(m_btleMutex);
        previous = std::move(m_nativeDevice);
        m_nativeDevice = std::move(native);
        if (m_nativeDevice) {
            m_nativeDevice->init();
        }
    }
    if (previous) {
        previous->detach();
    }
}

bool Device::hasProtocol(CommsProtocolId protocol) const
{
    std::lock_guard guard(m_mutex);
    return m_protocols.contains(protocol);
}

void Device::addProtocol(CommsProtocolId protocol)
{
    std::lock_guard guard(m_mutex);
    m_protocols.insert(protocol);
}

std::string Device::getBtleId() const
{
    std::lock_guard guard(m_mutex);
    return m_btleId;
}

std::string Device::getBtleName() const
{
    std::lock_guard guard(m_mutex);
    return m_btleName;
}

std::string Device::getName() const
{
    std::lock_guard guard(m_mutex);
    std::string name = !m_customParameters.getDisplayName().empty() ? m_customParameters.getDisplayName()
                       : !m_name.empty()                           ? m_name
                                                                   : m_btleName;
    if (name.size() > kMaxNameBytes) {
        name.resize(kMaxNameBytes);
    }
    return name;
}

void Device::setName(const std::string& name)
{
    std::lock_guard guard(m_mutex);
    if (m_btleName.empty()) {
        m_btleName = name;
    }
}

std::string Device::getManufacturerName() const
{
    std::lock_guard guard(m_mutex);
    return m_manufacturerName;
}

std::string Device::getFirmwareVersion() const
{
    std::lock_guard guard(m_mutex);
    return m_firmwareVersion;
}

void Device::setFirmwareVersion(std::string version)
{
    std::lock_guard guard(m_mutex);
    m_firmwareVersion = std::move(version);
}

std::string Device::getSerialNumber() const
{
    std::lock_guard guard(m_mutex);
    return m_serialNumber;
}

void Device::setSerialNumber(std::string serial)
{
    std::lock_guard guard(m_mutex);
    m_serialNumber = std::move(serial);
}

void Device::updateCategory(DeviceCategory category)
{
    if (m_category.exchange(category) != category) {
        notifyUser();
    }
}

void Device::updateManufacturer(int manufacturer, int model)
{
    const bool manufacturerChanged = m_manufacturer.exchange(manufacturer) != manufacturer;
    const bool modelChanged = m_modelNumber.exchange(model) != model;
    if (manufacturerChanged || modelChanged) {
        notifyUser();
    }
}

float Device::getSignalQuality() const
{
    const float ant = m_antQuality.getPercentage();
    return ant > 0.0F ? ant : m_btleQuality.getPercentage();
}

void Device::setSignalQualityMeasurePeriod(int seconds)
{
    auto& meter = m_antConnectedProfiles.load() > 0 ? m_antQuality : m_btleQuality;
    meter.setMeasurePeriod(&m_helper.getTimerManager(), seconds);
}

void Device::registerMessage(CommsProtocolId protocol)
{
    (protocol == PROTOCOL_ANT ? m_antQuality : m_btleQuality).registerPackets(1);
    std::lock_guard guard(m_mutex);
    m_lastMsgTime = m_helper.clock()->now();
}

bool Device::incomingMsgTimeout() const
{
    Clock::time_point last;
    {
        std::lock_guard guard(m_mutex);
        last = m_lastMsgTime;
    }
    return last == Clock::time_point::min() || m_helper.clock()->now() - last > kIncomingMsgTimeout;
}

void Device::addService(const std::string& service)
{
    std::lock_guard guard(m_mutex);
    if (std::ranges::find(m_services, service) == m_services.end()) {
        m_services.push_back(service);
    }
}

void Device::addServiceCharacteristic(std::string service, std::string /*characteristic*/, std::uint8_t /*properties*/)
{
    addService(service);
}

void Device::allServicesAdded() {}

void Device::setAdvertisingData(const std::vector<std::uint8_t>& data)
{
    std::lock_guard guard(m_mutex);
    m_advertisingData = data;
}

std::vector<std::string> Device::services() const
{
    std::lock_guard guard(m_mutex);
    return m_services;
}

void Device::showPresence(bool loaded)
{
    if (m_present.load()) {
        return;
    }
    if (loaded) {
        m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_LOADED);
        return;
    }
    if (!m_present.exchange(true)) {
        m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_DISCOVERED);
    }
}

void Device::hidePresence()
{
    m_present.store(false);
    activate(false);
    setBtleNativeDevice(nullptr);
}

void Device::notifyUser()
{
    if (m_present.load()) {
        m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_UPDATED);
    }
}

void Device::activate(bool active)
{
    if (active) {
        m_active.store(true);
        if (isAvailable()) {
            if (!m_connectedReported.exchange(true)) {
                m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_CONNECTED);
            }
            return;
        }
        std::lock_guard guard(m_btleMutex);
        if (m_nativeDevice) {
            m_nativeDevice->attach(*this);
        }
        return;
    }
    if (!m_active.exchange(false)) {
        return;
    }
    {
        std::lock_guard guard(m_btleMutex);
        if (m_nativeDevice) {
            m_nativeDevice->detach();
        }
    }
    m_btleState.store(BTLE_STATUS_DISCONNECTED);
    if (m_connectedReported.exchange(false)) {
        m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_DISCONNECTED);
    }
}

bool Device::isAvailable() const
{
    return m_btleState.load() > BTLE_STATUS_SERVICES_GATHERED || m_advertising.load()
           || m_antConnectedProfiles.load() > 0;
}

void Device::setBtleStatus(BtleConnectionStatus status)
{
    m_btleState.store(status);
}

void Device::setProtocolStatus(CommsProtocolId protocol, bool enabled)
{
    if (!enabled && hasProtocol(protocol) && protocol == PROTOCOL_BTLE) {
        m_btleState.store(BTLE_STATUS_DISCONNECTED);
        if (m_connectedReported.exchange(false)) {
            m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_DISCONNECTED);
        }
    }
}

void Device::deviceEvent(NativeDeviceEvents event, int value)
{
    {
        std::lock_guard guard(m_mutex);
        m_eventQueue.emplace_back(event, value);
    }
    m_helper.addTimer(std::chrono::milliseconds{0}, [this] { processEventQ(); });
}

void Device::processEventQ()
{
    std::vector<std::pair<NativeDeviceEvents, int>> events;
    {
        std::lock_guard guard(m_mutex);
        events.swap(m_eventQueue);
    }
    for (const auto& [event, value] : events) {
        logTraceHere("Device::deviceEvent({}: {:02x}-{:04x}, event {})", getName(), value, m_id,
                     static_cast<int>(event));
        switch (event) {
        case NATIVE_EVENT_CONNECTED: {
            m_btleState.store(BTLE_STATUS_CONNECTED);
            showPresence(false);
            std::lock_guard guard(m_btleMutex);
            if (m_nativeDevice) {
                m_nativeDevice->getAllServices();
            }
            break;
        }
        case NATIVE_EVENT_SERVICES_DISCOVERED:
            m_btleState.store(BTLE_STATUS_READY);
            if (m_active.load() && !m_connectedReported.exchange(true)) {
                m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_CONNECTED);
            }
            break;
        case NATIVE_EVENT_CONNECTION_FAILED:
            m_btleState.store(BTLE_STATUS_DISCONNECTED);
            if (m_active.load()) {
                m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_CONNECTION_FAILED);
            }
            break;
        case NATIVE_EVENT_DISCONNECTED:
            m_btleState.store(BTLE_STATUS_DISCONNECTED);
            if (m_connectedReported.exchange(false)) {
                m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_DISCONNECTED);
            }
            break;
        default:
            break;
        }
    }
}

void Device::updatedConfig(CommsConfigType type, float value)
{
    logTraceHere("Device {} config {} = {}", getId(), static_cast<int>(type), value);
}

void Device::setSignalQuality(float percentage)
{
    setSensorValue(SENSOR_LINK_QUALITY, percentage);
}

bool Device::supportsConfig(int config) const
{
    // Only a controllable profile can accept configuration; none is attached to a bare record.
    (void)config;
    return false;
}

void Device::updateCapabilities(CommsConfigType config, bool supported)
{
    if (config < 0 || config >= kConfigItemCount) {
        return;
    }
    std::lock_guard guard(m_mutex);
    m_capabilities[static_cast<std::size_t>(config)] = supported;
}

bool Device::hasSensor(CommsSensorType type) const
{
    std::lock_guard guard(m_mutex);
    return m_sensors.contains(type);
}

void Device::setSensorValue(CommsSensorType type, float value)
{
    auto* registry = m_helper.sensorManager();
    if (registry == nullptr) {
        return;
    }
    Sensor* sensor = nullptr;
    {
        std::lock_guard guard(m_mutex);
        auto found = m_sensors.find(type);
        if (found == m_sensors.end()) {
            found = m_sensors.emplace(type, &registry->createSensor(*this, type)).first;
        }
        sensor = found->second;
    }
    sensor->setValue(value);
}

void Device::setCustomParameters(const DeviceSimulatedParam& parameters)
{
    std::lock_guard guard(m_mutex);
    m_customParameters = parameters;
}

DeviceSimulatedParam Device::customParameters() const
{
    std::lock_guard guard(m_mutex);
    return m_customParameters;
}

} // namespace VXCommDeviceFramework
