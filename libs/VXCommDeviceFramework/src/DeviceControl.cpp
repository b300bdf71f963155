// Device: configuration and control.

#include "ANTManufacturer.h"
#include "CommsLog.h"
#include "Device.h"
#include "DeviceHelper.h"
#include "IANT.h"
#include "IANTProfile.h"
#include "IDevProfileControllable.h"
#include "IVexloTrainer.h"
#include "Sensor.h"
#include "UserConfig.h"

namespace VXCommDeviceFramework {

namespace {
// hasGears treats this number like kMakerManufacturer: models 32 and 37 have gears under either.
// isProbingComplete does not; it asks firmware and serial of kMakerManufacturer alone.
constexpr int kKorvoManufacturer = 130;
} // namespace

bool Device::isControllable() const
{
    return trainerProfile() != nullptr || m_link.hasControllables();
}

// Answers from three sources: flags stored by updateCapabilities, the maker and model numbers, and
// the services found on the device. A device that is not controllable gets false for every item,
// whatever its stored flags say.
bool Device::supportsConfig(int config) const
{
    bool answer = false;
    if (isControllable()) {
        // This range test relies on the enum order: the items from target power to bike weight
        // must stay contiguous, because their answer is read from m_capabilities by index. The
        // items handled below are worked out on each call and need no lock.
        if (config >= CONFIG_TARGET_POWER && config <= CONFIG_BIKE_WEIGHT) {
            std::lock_guard guard(m_capabilitiesMutex);
            answer = m_capabilities[static_cast<std::size_t>(config)];
        } else if (config == CONFIG_WHEEL_DIAMETER) {
            answer = ANTManufacturer::isDirectDrive(m_identity.manufacturer(), m_identity.modelNumber());
        } else if (config == CONFIG_GEAR_RATIO || config == CONFIG_REAR_GEAR) {
            answer = hasGears();
        } else if (config == CONFIG_FRONT_GEAR) {
            // The same test hasGears applies to maker 32, so such a device reports the front gear
            // together with the gear ratio and rear gear. A maker that hasGears accepts by model
            // number reports only the latter two.
            answer = m_identity.manufacturer() == 32 && m_link.hasControllable(BTLE_PROFILE_WAHOO_BIKE);
        } else if (config == 13) {
            answer = hasService(SERVICE_VEXLO_DFU_SECURE);
        } else if (config == 14) {
            answer = hasService(SERVICE_VEXLO_DFU_LEGACY);
        }
    }
    logDebug("Device::supportsConfig {:04x} config {}, value {}", m_id, config, answer);
    return answer;
}

void Device::updateCapabilities(CommsConfigType config, bool supported)
{
    // The value becomes an array index below, so one outside 0 to kConfigItemCount - 1 is dropped
    // silently.
    if (config < 0 || config >= kConfigItemCount) {
        return;
    }
    std::lock_guard guard(m_capabilitiesMutex);
    m_capabilities[static_cast<std::size_t>(config)] = supported;
}

// Decided by maker first, then by profile, model or radio. The number 32 is a maker in the first
// case and a model in the maker cases below it. An unknown maker has no gears.
bool Device::hasGears() const
{
    switch (m_identity.manufacturer()) {
    case 32:
        return m_link.hasControllable(BTLE_PROFILE_WAHOO_BIKE);
    case kMakerManufacturer:
    case kKorvoManufacturer:
        return m_identity.modelNumber() == 32 || m_identity.modelNumber() == 37;
    case 69:
        return m_identity.modelNumber() == 20;
    case 73:
        return hasProtocol(PROTOCOL_BTLE);
    default:
        return false;
    }
}

// The requisites build on each other by recursion: configurable means connected or maker known,
// and connected means ready on ANT or on Bluetooth LE. A device with maker number 32 and no
// connection is therefore configurable but not connected.
bool Device::isRequisiteReady(DeviceRequisites requisite) const
{
    switch (requisite) {
    case REQUISITE_BTLE_READY:
        // The comparison relies on the order of the states: each one placed after
        // BTLE_STATUS_SERVICES_GATHERED counts as ready too.
        return m_btleState.load() >= BTLE_STATUS_SERVICES_GATHERED;
    case REQUISITE_ANT_READY:
        return m_active.load() && countAntStatus(ANT_STATUS_CONNECTED) > 0;
    case REQUISITE_CONNECTED:
        return isRequisiteReady(REQUISITE_ANT_READY) || isRequisiteReady(REQUISITE_BTLE_READY);
    case REQUISITE_MANUFACTURER:
        return m_identity.manufacturer() > 0;
    case REQUISITE_CONFIGURABLE:
        return isRequisiteReady(REQUISITE_CONNECTED) || isRequisiteReady(REQUISITE_MANUFACTURER);
    default:
        return false;
    }
}

// Returns false after unsubscribing and for a device that is not controllable, otherwise whether
// the device is ready to be configured. A call that comes too early leaves the flag clear, so it
// can simply be repeated once the maker is known or a radio connects.
bool Device::subscribeToConfig(bool subscribe)
{
    auto* config = m_helper.userConfig();
    if (!subscribe) {
        if (config != nullptr) {
            config->unsubscribeConfigUpdates(this);
        }
        m_configSubscribed.store(false);
        return false;
    }
    if (m_configSubscribed.load()) {
        return true;
    }
    if (!isControllable()) {
        m_configSubscribed.store(false);
        return false;
    }
    const bool ready = isRequisiteReady(REQUISITE_CONFIGURABLE);
    // When not ready, the short circuit skips the exchange and the flag stays false. When two
    // threads arrive together, the exchange lets one of them through to subscribe; the other sees
    // true and returns.
    if (!ready || m_configSubscribed.exchange(true)) {
        return ready;
    }
    if (config != nullptr) {
        config->subscribeConfigUpdates(this);
    }
    return true;
}

// `value` serves the log only; what is sent is read from the configuration store through
// sendConfig. A controllable trainer profile is served at once on the calling thread and ends the
// call, while Bluetooth LE profiles are served by scheduled jobs.
void Device::updatedConfig(CommsConfigType type, float value)
{
    logDebug("Device {:04x} has new config to send -> {}: {:.1f}", m_id, configTypeName(type).value_or("?"), value);
    if (auto trainer = trainerProfile()) {
        if (auto* controllable = dynamic_cast<IDevProfileControllable*>(trainer.get())) {
            sendConfig(*controllable, type);
            return;
        }
    }
    const std::shared_ptr<BtleProfileSet> set = m_link.currentSet(); // keeps the profiles alive while asked
    const auto controllables = m_link.controllables(*set);
    if (controllables.empty()) {
        logDebug("No controllable profile");
        return;
    }
    // Profiles are asked with no lock held: they may query the device.
    std::vector<BtleProfileId> accepting;
    for (const auto& [kind, profile] : controllables) {
        if (profile->canBtleControlConfig(type)) {
            accepting.push_back(kind);
            // Target power and basic resistance go to each profile that accepts them, any other
            // item to the first one only. With two accepting profiles, CONFIG_TARGET_POWER
            // schedules two jobs and CONFIG_SLOPE one.
            if (type != CONFIG_TARGET_POWER && type != CONFIG_BASIC_RESISTANCE) {
                break;
            }
        }
    }
    const std::weak_ptr<BtleProfileSet> weakSet = set;
    for (const BtleProfileId kind : accepting) {
        // The job holds the profile set weakly: after a reconnection the set, and every profile in
        // it, is gone and the job does nothing.
        schedule(std::chrono::milliseconds{0}, [this, weakSet, kind, type] {
            const auto set = weakSet.lock();
            if (!set) {
                logDebug("Device {:04x} config {} dropped: profiles were rebuilt", m_id, static_cast<int>(type));
                return;
            }
            // The job carries the profile's id rather than a pointer, so the profile is looked up
            // again in the locked set; if it is absent, nothing is sent.
            if (auto* profile = m_link.controllable(*set, kind)) {
                sendConfig(*profile, type);
            }
        });
    }
}

// Maps one item to its setter on the profile. The setter is handed the whole store, not a value,
// so without a store there is nothing to send.
void Device::sendConfig(IDevProfileControllable& profile, CommsConfigType config)
{
    UserConfig* store = m_helper.userConfig();
    if (store == nullptr) {
        return;
    }
    switch (config) {
    case CONFIG_TARGET_POWER: {
        profile.setTargetPower(store);
        Sensor* power = nullptr;
        {
            // The lock covers the lookup alone; the sensor's buffer is cleaned after it is
            // released, so no sensor code runs under m_sensorsMutex. A device without a power
            // sensor skips the step.
            std::lock_guard guard(m_sensorsMutex);
            if (const auto found = m_sensors.find(SENSOR_POWER); found != m_sensors.end()) {
                power = found->second;
            }
        }
        if (power != nullptr) {
            power->cleanSensorBuffer();
        }
        break;
    }
    case CONFIG_BASIC_RESISTANCE:
        profile.setBasicResistance(store);
        break;
    case CONFIG_WIND_COEFFICIENT:
        profile.setAerodynamicCoefficent(store);
        break;
    case CONFIG_WIND_SPEED:
        profile.setWindSpeed(store);
        break;
    case CONFIG_WIND_DRAFTING:
        profile.setDraftingFactor(store);
        break;
    case CONFIG_SLOPE:
        profile.setSlope(store);
        break;
    case CONFIG_TRACK_RESISTANCE:
        profile.setRollingCoefficent(store);
        break;
    case CONFIG_USER_WEIGHT:
        profile.setUserWeight(store);
        break;
    case CONFIG_BIKE_WEIGHT:
        profile.setBikeWeigth(store);
        break;
    case CONFIG_WHEEL_DIAMETER:
        // Repeats the test of supportsConfig, so a wheel diameter that reaches this point for a
        // trainer without direct drive is dropped.
        if (ANTManufacturer::isDirectDrive(m_identity.manufacturer(), m_identity.modelNumber())) {
            profile.setWheelDiameter(store);
        }
        break;
    case CONFIG_GEAR_RATIO:
        profile.setGearRatio(store);
        break;
    case CONFIG_REAR_GEAR:
        profile.setGearNumber(store);
        break;
    default:
        logDebug("Device::sendConfig() invalid user config value: {}", static_cast<int>(config));
        break;
    }
}

// Replays the settings of the current mode to one profile, on the calling thread and in the order
// modeSettings gives them. Items the profile does not accept are skipped.
void Device::sendModeInForce(IDevProfileControllable& profile)
{
    const UserConfig* store = m_helper.userConfig();
    if (store == nullptr) {
        return;
    }
    // The filter of a changed item on its way to a Bluetooth LE profile; each value is read when
    // its command is made, so a target changed meanwhile is the one sent.
    for (const auto& [type, value] : store->modeSettings()) {
        if (profile.canBtleControlConfig(type)) {
            sendConfig(profile, type);
        }
    }
}

// Tells whether nothing more has to be asked of the device. One that is not controllable needs no
// probing; the others need a maker and a model number, and kMakerManufacturer also needs firmware
// and serial texts. Maker 69 with model 20 is complete without either text.
bool Device::isProbingComplete() const
{
    if (!isControllable()) {
        return true;
    }
    if (m_identity.manufacturer() <= 0 || m_identity.modelNumber() == 0) {
        return false;
    }
    if (m_identity.manufacturer() != kMakerManufacturer) {
        return true;
    }
    return m_identity.hasFirmwareAndSerial();
}

void Device::setFirmwareVersion(std::string version)
{
    // A version after the first is refused by the identity, and then nothing is cancelled or
    // notified again.
    if (!m_identity.setFirmwareVersion(std::move(version))) {
        return;
    }
    // Probing an inactive device ends its ANT side once the last answer is in. If the firmware
    // comes before the serial number on a kMakerManufacturer device, this test fails here and
    // succeeds in setSerialNumber. An active device keeps ANT.
    if (isProbingComplete() && !m_active.load()) {
        deactivateAnt();
    }
    if (const auto ant = m_helper.antStack()) {
        ant->cancelRequestMsg(antDeviceNumber(), 81);
    }
    notifyUser();
}

void Device::setSerialNumber(std::string serial)
{
    if (!m_identity.setSerialNumber(std::move(serial))) {
        return;
    }
    if (isProbingComplete() && !m_active.load()) {
        deactivateAnt();
    }
    if (const auto ant = m_helper.antStack()) {
        // Number 246 is cancelled here and in setOptoError, 81 in setFirmwareVersion, so each
        // answer ends its own request even while probing is still incomplete.
        ant->cancelRequestMsg(antDeviceNumber(), 246);
    }
    notifyUser();
}

std::string Device::getFirmwareVersion() const
{
    return m_identity.firmwareVersion();
}

std::string Device::getSerialNumber() const
{
    return m_identity.serialNumber();
}

// Unlike the firmware and serial setters, this one takes each new value, repeats the steps after
// it, and does not call notifyUser.
void Device::setOptoError(bool error)
{
    m_optoError.store(error);
    if (isProbingComplete() && !m_active.load()) {
        deactivateAnt();
    }
    if (const auto ant = m_helper.antStack()) {
        ant->cancelRequestMsg(antDeviceNumber(), 246);
    }
}

void Device::setOperationMode(int mode)
{
    m_operationMode.store(mode);
    notifyUser();
}

std::shared_ptr<IVexloTrainer> Device::vexloTrainer() const
{
    auto trainer = trainerProfile();
    if (auto* maker = dynamic_cast<IVexloTrainer*>(trainer.get())) {
        // The aliasing constructor points at the IVexloTrainer part while sharing ownership of the
        // whole trainer profile, so the profile lives as long as the caller keeps the result. With
        // no trainer profile the cast yields null and the Bluetooth LE link is asked.
        return {trainer, maker};
    }
    // A trainer of the maker's reached over Bluetooth LE only.
    return m_link.vexloTrainer();
}

void Device::sendVexloCommand(VexloCommand command)
{
    if (const auto maker = vexloTrainer()) {
        maker->sendVexloCommand(command);
        return;
    }
    logInfo("sendVexloCommand() failed, device {:04x} not detected as Vexlo trainer", m_id);
}

void Device::setMaxPowerConfig(float power, int divisions)
{
    if (const auto maker = vexloTrainer()) {
        // Only model 37 is passed on; another model of the maker's gets a log line, and the caller
        // is not told.
        if (m_identity.modelNumber() == 37) {
            maker->setMaxPowerConfig(power, divisions);
        } else {
            logInfo("Vexlo {} {:04x} doesn't support Max Power configuration, only Bike v2", getModelName(), m_id);
        }
        return;
    }
    logInfo("sendVexloCommand() failed, device {:04x} not detected as Vexlo/Korvo trainer", m_id);
}

} // namespace VXCommDeviceFramework
