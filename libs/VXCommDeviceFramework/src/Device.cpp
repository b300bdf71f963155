/*
 * Sets up and tears down the record of one device and carries its identity, presence, link quality
 * and sensor values. Either radio side can be given at construction or joined later through
 * initBtleDevice and initAntDevice. Received values go through setSensorValue, which drops them
 * while the record is inactive, passes some on to the user configuration and then hands them to a
 * Sensor from the registry. Timer work goes through schedule, whose guard keeps a job from
 * touching a destroyed record. Other threads do not change the connection state here but post an
 * input for the timer thread.
 */
#include "Device.h"

#include <iomanip>
#include <sstream>
#include <utility>

#include "ANTMsg.h"
#include "CommsLog.h"
#include "DeviceHelper.h"
#include "IANTProfile.h"
#include "IBTLEProfile.h"
#include "IDevProfileControllable.h"
#include "INativeBTLEDevice.h"
#include "Sensor.h"
#include "SensorManager.h"
#include "UserConfig.h"
#include <VXCommDeviceFramework/DeviceHandle.h>

namespace VXCommDeviceFramework {

namespace {
// Longest silence before incomingMsgTimeout answers true.
constexpr auto kIncomingMsgTimeout = std::chrono::seconds{15};
} // namespace

// The record is still inactive here, so initBtleDevice stores the native object without posting a
// request for the link.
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
    // Each item counts as supported until updateCapabilities says otherwise. This must precede
    // initAntDevice, which turns target power off for some devices; filling the array afterwards
    // would undo that.
    m_capabilities.fill(true);
    m_btleQuality.subscribeSignalQuality(this);
    m_antQuality.subscribeSignalQuality(this);
    initAntDevice(deviceType, deviceNumber, network, radioFrequency);
}

// Subscribes to both meters although neither radio is known yet, because the init methods that add
// a side later do not subscribe.
Device::Device(int handle, DeviceHelper& helper)
    : m_helper(helper), m_id(handle), m_btleQuality(helper.clock(), 2.0F), m_antQuality(helper.clock(), 4.0F)
{
    m_capabilities.fill(true);
    m_btleQuality.subscribeSignalQuality(this);
    m_antQuality.subscribeSignalQuality(this);
}

Device::~Device()
{
    {
        // Waits for a running timer job of this record and stops every later one.
        std::lock_guard guard(m_jobs->mutex);
        // Jobs test this flag under the same mutex, so once it is false no later job enters the
        // record while its members are being released.
        m_jobs->alive = false;
    }
    logTraceHere("Device {:04x} RX:\t {:4} ANT msgs, {:4} BTLE msgs{}{}", m_id, m_antMsgCount.load(),
                 m_btleMsgCount.load(), countAntStatus(ANT_STATUS_CONNECTED) > 0 ? ", ANT connected" : "",
                 m_btleState.load() > BTLE_STATUS_DISCONNECTED ? ", BTLE connected" : "");
    // Makes setSensorValue ignore values that still arrive during the rest of the teardown, such
    // as a last quality figure.
    m_active.store(false);
    stopMeters();
    // Released outside the link's lock: a report of its platform thread may need the lock, and
    // the release waits for that report to end.
    m_link.exchangeNative(nullptr).reset();
    m_ant.clear();
    clearServices();
}

// The timer holds only a weak reference to the guard, so a pending job does not keep anything of
// the record alive. A job that comes due after destruction finds the guard gone, or alive false,
// and does nothing.
void Device::schedule(std::chrono::milliseconds delay, std::function<void()> job, TimerId* id)
{
    std::weak_ptr<JobGuard> weak = m_jobs;
    const TimerId timer = m_helper.addTimer(delay, [weak, job = std::move(job)] {
        // Declared before the lock so that it is destroyed after it: the mutex must still exist
        // when the lock releases it, even if this is the last reference to the guard.
        const auto guard = weak.lock();
        if (!guard) {
            return;
        }
        std::lock_guard lock(guard->mutex);
        if (guard->alive) {
            job();
        }
    });
    if (id != nullptr) {
        *id = timer;
    }
}

std::string Device::getId() const
{
    return globalIdFromHandle(m_id);
}

void Device::initBtleDevice(std::string btleId, std::unique_ptr<INativeBTLEDevice> native)
{
    m_identity.addProtocol(PROTOCOL_BTLE);
    m_identity.setBtleId(lowercaseIdentifier(btleId));
    // Initialised before the link receives it, so no other thread can fetch an uninitialised
    // object from the link. A null object is allowed and leaves the link without one.
    if (native) {
        native->init();
    }
    // An object replaced here goes outside the link's lock: its release may wait for a report
    // that is on its way into this record.
    m_link.exchangeNative(std::move(native)).reset();
    // An active record has to ask for the link again because its object was just replaced. The
    // request is posted since only the timer thread may change the link state.
    if (m_active.load()) {
        post(Input::of(InputKind::LinkWanted));
    }
}

// Stores number, network and frequency first and opens the channels last, so activateAnt finds
// them in place. The network can overrule the given type: network 3 with type 0x11 adds profile
// 0x13 and manufacturer 86, and network 4 adds 0x98.
void Device::initAntDevice(int deviceType, int deviceNumber, int network, int radioFrequency)
{
    m_ant.setDeviceNumber(deviceNumber);
    m_ant.setNetwork(network);
    m_ant.setRadioFrequency(radioFrequency);
    addProtocol(PROTOCOL_ANT);
    if (!existsProfile(deviceType)) {
        if (network == 1 || network == 2) {
            // On networks 1 and 2 this type loses target power and is recorded as model 17; other
            // types there keep their own number and get model 0.
            if (deviceType == 0x28) {
                updateCapabilities(CONFIG_TARGET_POWER, false);
                addProfile(0x28);
                updateManufacturer(kMakerManufacturer, 17);
            } else {
                addProfile(deviceType);
                updateManufacturer(kMakerManufacturer, 0);
            }
        } else if (network == 3) {
            addProfile(0x13);
            updateManufacturer(86, 0);
        } else if (network == 4) {
            addProfile(0x98);
        } else {
            addProfile(deviceType);
        }
    }
    activateAnt();
}

int Device::antDeviceNumber() const
{
    const int number = m_ant.deviceNumber();
    // Zero counts as a stored number; only a negative value falls back to the handle.
    return number >= 0 ? number : m_id;
}

bool Device::hasProtocol(CommsProtocolId protocol) const
{
    return m_identity.hasProtocol(protocol);
}

void Device::addProtocol(CommsProtocolId protocol)
{
    m_identity.addProtocol(protocol);
}

void Device::addPendingProtocol(CommsProtocolId protocol)
{
    m_identity.addPendingProtocol(protocol);
}

std::string Device::getBtleId() const
{
    return m_identity.btleId();
}

// Stores the identifier in the same form as initBtleDevice but does not add the protocol, as the
// radio side is not there yet.
void Device::expectBtle(std::string btleId)
{
    m_identity.setBtleId(lowercaseIdentifier(btleId));
}

std::string Device::getBtleName() const
{
    return m_identity.btleName();
}

std::string Device::getManufacturerName() const
{
    return m_identity.manufacturerName();
}

std::string Device::getModelName() const
{
    return m_identity.modelName();
}

// A loaded record is announced without being marked present, so its later discovery is still
// reported. Once it is present, further calls do nothing.
void Device::showPresence(bool loaded)
{
    if (m_present.load()) {
        return;
    }
    if (loaded) {
        m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_LOADED);
        return;
    }
    // The exchange lets just one of several simultaneous callers see false, so the discovery is
    // reported once.
    if (!m_present.exchange(true)) {
        m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_DISCOVERED);
    }
}

// Presence is cleared first, which keeps notifyUser silent during the shutdown. Off the timer
// thread, activate returns only once the deactivation has been handled, so the native object is
// dropped after that; the caller must hold no lock the timer thread may need.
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

// ANT wins whenever it shows anything above zero: 30 on ANT and 80 on Bluetooth LE gives 30, while
// 0 and 80 gives 80.
float Device::getSignalQuality() const
{
    const float ant = m_antQuality.getPercentage();
    return ant > 0.0F ? ant : m_btleQuality.getPercentage();
}

// Picks the meter by the ANT state at the time of the call and leaves the other meter's period as
// it was.
void Device::setSignalQualityMeasurePeriod(int seconds)
{
    auto& meter = countAntStatus(ANT_STATUS_CONNECTED) > 0 ? m_antQuality : m_btleQuality;
    meter.setMeasurePeriod(&m_helper.getTimerManager(), seconds);
}

// Stops both meters, since either may have been started by an earlier
// setSignalQualityMeasurePeriod.
void Device::stopMeters()
{
    m_btleQuality.setMeasurePeriod(nullptr, 0);
    m_antQuality.setMeasurePeriod(nullptr, 0);
}

void Device::registerMessage(CommsProtocolId protocol)
{
    (protocol == PROTOCOL_ANT ? m_antQuality : m_btleQuality).registerPackets(1);
    m_lastMsgTime.store(m_helper.clock()->now());
}

bool Device::incomingMsgTimeout() const
{
    const Clock::time_point last = m_lastMsgTime.load();
    // The minimum value means no message has arrived yet and counts as a timeout. It is tested
    // first because subtracting it from the current time could overflow. Exactly 15 seconds of
    // silence is not yet a timeout.
    return last == Clock::time_point::min() || m_helper.clock()->now() - last > kIncomingMsgTimeout;
}

// Called by the two meters. The link quality type falls into the default branch of setSensorValue,
// so reporting it does not count as a received packet.
void Device::setSignalQuality(float percentage)
{
    setSensorValue(SENSOR_LINK_QUALITY, percentage);
}

bool Device::hasSensor(CommsSensorType type) const
{
    std::lock_guard guard(m_sensorsMutex);
    return m_sensors.contains(type);
}

void Device::setSensorValue(CommsSensorType type, float value)
{
    if (!m_active.load()) {
        return;
    }
    auto* registry = m_helper.sensorManager();
    if (registry == nullptr) {
        return;
    }
    Sensor* sensor = nullptr;
    {
        // Lookup and creation share one lock, so two threads bringing the first value of a type
        // cannot create two sensors. The map keeps a plain pointer and does not own the sensor.
        std::lock_guard guard(m_sensorsMutex);
        auto found = m_sensors.find(type);
        if (found == m_sensors.end()) {
            found = m_sensors.emplace(type, &registry->createSensor(*this, type)).first;
        }
        sensor = found->second;
    }
    auto* config = m_helper.userConfig();
    const bool antConnected = countAntStatus(ANT_STATUS_CONNECTED) > 0;
    // Reports a value set on the device itself to the user configuration, and through
    // updatedConfig only while an ANT channel is connected. A target power of 200 is thus passed
    // on as CONFIG_TARGET_POWER with 200.
    auto echo = [&](CommsConfigType item) {
        if (config != nullptr) {
            config->deviceRxConfigValue(item, value);
        }
        if (antConnected) {
            updatedConfig(item, value);
        }
    };
    switch (type) {
    case SENSOR_TARGET_POWER:
        echo(CONFIG_TARGET_POWER);
        break;
    case SENSOR_GEAR_RATIO:
        echo(CONFIG_GEAR_RATIO);
        break;
    case SENSOR_BASIC_RESISTANCE:
        echo(CONFIG_BASIC_RESISTANCE);
        break;
    // Gear positions go to the user configuration only, without updatedConfig, even when ANT is
    // connected.
    case SENSOR_REAR_GEAR:
        if (config != nullptr) {
            config->deviceRxConfigValue(CONFIG_REAR_GEAR, value);
        }
        break;
    case SENSOR_FRONT_GEAR:
        if (config != nullptr) {
            config->deviceRxConfigValue(CONFIG_FRONT_GEAR, value);
        }
        break;
    case SENSOR_POWER:
    case SENSOR_SPEED:
        // Power and speed values also count as Bluetooth LE packets, unless the last message came
        // over ANT, where they would distort the wrong meter.
        if (!m_lastMsgFromAnt.load()) {
            m_btleQuality.registerPackets(1);
        }
        break;
    default:
        break;
    }
    // Called with m_sensorsMutex released, so a receiver may call back into the record, for
    // example hasSensor, without a deadlock.
    sensor->setValue(value);
}

void Device::setCustomParameters(const DeviceSimulatedParam& parameters)
{
    m_identity.setCustomParameters(parameters);
}

DeviceSimulatedParam Device::customParameters() const
{
    return m_identity.customParameters();
}

bool Device::btleNameStartsBy(const std::string& prefix) const
{
    return m_identity.btleNameStartsBy(prefix);
}

std::string Device::describe() const
{
    std::ostringstream stream;
    stream << *this;
    return stream.str();
}

std::ostream& operator<<(std::ostream& stream, const Device& device)
{
    // The width applies to the handle alone, while hexadecimal stays on for the numbers after it:
    // handle 300 prints as 012c and manufacturer 89 as 59.
    stream << std::hex << std::setfill('0') << std::setw(4) << device.getHandler() << ": "
           << device.getManufacturerName() << "(" << device.manufacturer() << ") " << device.getModelName() << "("
           << device.modelNumber() << ")"
           << " sn: " << device.getSerialNumber() << ", fw: " << device.getFirmwareVersion();
    return stream;
}

} // namespace VXCommDeviceFramework
