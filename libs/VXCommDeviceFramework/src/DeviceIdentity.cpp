/*
 * Stores what is learned about a device piece by piece and composes its display name from it.
 * Several setters keep only the first value they get, so later reports cannot rename a device.
 * composeName joins the stored texts with the category and ANT network its caller passes. Texts
 * and sets share m_mutex, which is not recursive: a method that takes it must not be called with
 * it held, while composeNameLocked expects it held.
 */
#include "DeviceIdentity.h"

#include <algorithm>
#include <array>
#include <utility>

#include "CommsLog.h"

namespace VXCommDeviceFramework {

namespace {

// The index is the location code, so the order is fixed: code 7 is "Left pedal" and code 8 "Right
// pedal".
const std::array<const char*, 17> kSensorLocationName{
    "Other",       "Top shoe",   "In shoe",     "Hip",       "Front wheel",  "Left crank",
    "Right crank", "Left pedal", "Right pedal", "Front hub", "Rear dropout", "Chain stay",
    "Rear wheel",  "Rear hub",   "Chest",       "Spider",    "Chain ring",
};

} // namespace

std::string DeviceIdentity::locationName(int code)
{
    // Codes 0 to 16 have names; 17 comes back as "17" and -1 as "-1".
    if (code >= 0 && code < static_cast<int>(kSensorLocationName.size())) {
        return kSensorLocationName[static_cast<std::size_t>(code)];
    }
    return std::to_string(code);
}

bool DeviceIdentity::hasProtocol(CommsProtocolId protocol) const
{
    std::lock_guard guard(m_mutex);
    return m_protocols.contains(protocol);
}

bool DeviceIdentity::knownOverAnyProtocol() const
{
    std::lock_guard guard(m_mutex);
    return !m_protocols.empty();
}

void DeviceIdentity::addProtocol(CommsProtocolId protocol)
{
    std::lock_guard guard(m_mutex);
    m_protocols.insert(protocol);
}

void DeviceIdentity::addPendingProtocol(CommsProtocolId protocol)
{
    std::lock_guard guard(m_mutex);
    m_pendingProtocols.insert(protocol);
}

bool DeviceIdentity::settlePending(CommsProtocolId protocol)
{
    std::lock_guard guard(m_mutex);
    // Erasing a radio that was not awaited changes nothing, so the answer is also true for a
    // device that awaited none.
    m_pendingProtocols.erase(protocol);
    return m_pendingProtocols.empty();
}

std::string DeviceIdentity::btleId() const
{
    std::lock_guard guard(m_mutex);
    return m_btleId;
}

void DeviceIdentity::setBtleId(std::string lowered)
{
    std::lock_guard guard(m_mutex);
    m_btleId = std::move(lowered);
}

std::string DeviceIdentity::btleName() const
{
    std::lock_guard guard(m_mutex);
    return m_btleName;
}

bool DeviceIdentity::setBtleName(const std::string& name)
{
    std::lock_guard guard(m_mutex);
    if (name.empty() || !m_btleName.empty()) {
        return false;
    }
    m_btleName = name;
    return true;
}

bool DeviceIdentity::btleNameStartsBy(const std::string& prefix) const
{
    std::lock_guard guard(m_mutex);
    return m_btleName.starts_with(prefix);
}

std::string DeviceIdentity::manufacturerName() const
{
    std::lock_guard guard(m_mutex);
    return m_manufacturerName;
}

void DeviceIdentity::setManufacturerName(std::string name)
{
    std::lock_guard guard(m_mutex);
    m_manufacturerName = std::move(name);
}

std::string DeviceIdentity::modelName() const
{
    std::lock_guard guard(m_mutex);
    return m_modelName;
}

void DeviceIdentity::setModelName(std::string name)
{
    std::lock_guard guard(m_mutex);
    m_modelName = std::move(name);
}

bool DeviceIdentity::updateCategory(DeviceCategory category)
{
    std::lock_guard guard(m_mutex);
    const DeviceCategory stored = m_category.load();
    // A stored category changes in few ways: speed and cadence may narrow to speed or to cadence,
    // and anything else may become a trainer. A heart rate sensor reported as a power meter stays
    // as it is, and a trainer stays a trainer.
    const bool change =
        stored == CATEGORY_NONE || (category == CATEGORY_TRAINER && stored != CATEGORY_TRAINER) ||
        ((category == CATEGORY_SPEED || category == CATEGORY_CADENCE) && stored == CATEGORY_SPEED_CADENCE);
    if (!change) {
        return false;
    }
    m_category.store(category);
    m_categoryFixed.store(true);
    return true;
}

DeviceCategory DeviceIdentity::category(DeviceCategory byServices, DeviceCategory byDeviceType) const
{
    const DeviceCategory stored = m_category.load();
    if (m_categoryFixed.load()) {
        return stored;
    }
    // hasProtocol takes m_mutex itself, so this method must not hold it.
    const bool overAnt = hasProtocol(PROTOCOL_ANT);
    const DeviceCategory services = hasProtocol(PROTOCOL_BTLE) ? byServices : CATEGORY_NONE;
    const DeviceCategory type = overAnt ? byDeviceType : CATEGORY_NONE;
    if (stored == CATEGORY_TRAINER || services == CATEGORY_TRAINER || type == CATEGORY_TRAINER) {
        return CATEGORY_TRAINER;
    }
    // Over ANT the device type is used and the services are ignored, also when both radios are
    // known; the trainer test above is the exception. std::max relies on the enum order, with
    // CATEGORY_NONE meant to lose to a real category.
    return std::max(stored, overAnt ? type : services);
}

void DeviceIdentity::setSensorLocation(int code)
{
    // Code 7 is kept as 2, shown as "(left)", and code 8 as 1, shown as "(right)". location()
    // returns these stored numbers, not the codes, so its result is no input for locationName.
    if (code == 7) {
        m_location.store(2);
    } else if (code == 8) {
        m_location.store(1);
    }
}

bool DeviceIdentity::setFirmwareVersion(std::string version)
{
    std::lock_guard guard(m_mutex);
    // The first text that is not empty stays. An empty version is accepted with true but leaves
    // the field open for the next one; setSerialNumber works alike.
    if (!m_firmwareVersion.empty()) {
        return false;
    }
    m_firmwareVersion = std::move(version);
    return true;
}

bool DeviceIdentity::setSerialNumber(std::string serial)
{
    std::lock_guard guard(m_mutex);
    if (!m_serialNumber.empty()) {
        return false;
    }
    m_serialNumber = std::move(serial);
    return true;
}

std::string DeviceIdentity::firmwareVersion() const
{
    std::lock_guard guard(m_mutex);
    return m_firmwareVersion;
}

std::string DeviceIdentity::serialNumber() const
{
    std::lock_guard guard(m_mutex);
    return m_serialNumber;
}

bool DeviceIdentity::hasFirmwareAndSerial() const
{
    std::lock_guard guard(m_mutex);
    // Both texts are read under one lock, so the answer describes a single moment.
    return !m_firmwareVersion.empty() && !m_serialNumber.empty();
}

void DeviceIdentity::setCustomParameters(const DeviceSimulatedParam& parameters)
{
    std::lock_guard guard(m_mutex);
    m_customParameters = parameters;
}

DeviceSimulatedParam DeviceIdentity::customParameters() const
{
    std::lock_guard guard(m_mutex);
    return m_customParameters;
}

std::string DeviceIdentity::composeName(DeviceCategory category, int antNetwork) const
{
    std::lock_guard guard(m_mutex);
    m_name = composeNameLocked(category, antNetwork);
    return m_name;
}

std::string DeviceIdentity::composeNameLocked(DeviceCategory category, int antNetwork) const
{
    std::string base;
    // The maker's name comes first. Without it, the ANT network number chooses the word for a
    // device known over ANT alone, and one known over both radios is called "Bluetooth".
    if (!m_manufacturerName.empty()) {
        base = m_manufacturerName;
    } else if (m_protocols.empty()) {
        base = "Generic";
    } else if (!m_protocols.contains(PROTOCOL_BTLE)) {
        switch (antNetwork) {
        case 0:
            base = "ANT+";
            break;
        case 1:
        case 2:
            base = "Vexlo";
            break;
        case 3:
            base = "Elite";
            break;
        case 4:
            base = "Saris";
            break;
        default:
            base = "ANT";
            break;
        }
    } else {
        base = "Bluetooth";
    }
    std::string name;
    // A model name counts only with a model number other than 0; otherwise the advertised name is
    // tried, then the category.
    if (!m_modelName.empty() && m_modelNumber.load() != 0) {
        name = base + " " + m_modelName;
    } else if (!m_btleName.empty()) {
        // The maker is put in front only when the advertised name lacks it: "Vexlo" and "Bike 12"
        // give "Vexlo Bike 12", while "Vexlo Bike" is not doubled. The search is case-sensitive. A
        // display name from the custom parameters is reached only when no maker has to be added.
        if (!m_manufacturerName.empty() && m_btleName.find(m_manufacturerName) == std::string::npos) {
            name = base + " " + m_btleName;
        } else if (m_customParameters.isEmpty()) {
            name = m_btleName;
        } else {
            name = m_customParameters.getDisplayName();
            logDebug("Device::getName() display name identified and changed: Begining: {} Name: {} NewName: {}",
                     m_customParameters.getBTLENameBeginning(), m_btleName, name);
        }
    } else {
        switch (category) {
        case CATEGORY_TRAINER:
            name = base + " trainer";
            break;
        case CATEGORY_POWERMETER:
            name = base + " power sensor";
            break;
        case CATEGORY_SPEED:
            name = base + " speed sensor";
            break;
        case CATEGORY_CADENCE:
            name = base + " cadence sensor";
            break;
        case CATEGORY_SPEED_CADENCE:
            name = base + " speed & cadence sensor";
            break;
        case CATEGORY_HR:
            name = base + " heart rate sensor";
            break;
        default:
            name = base + " device";
            break;
        }
    }
    // The side is appended last, whichever way the name was formed, so the two pedals of a pair
    // can be told apart.
    if (m_location.load() == 1) {
        name += " (right)";
    } else if (m_location.load() == 2) {
        name += " (left)";
    }
    return name;
}

} // namespace VXCommDeviceFramework
