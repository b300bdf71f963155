// Device: naming, manufacturer and category.

#include <array>
#include <typeinfo>

#include "ANTManufacturer.h"
#include "CommsLog.h"
#include "Device.h"
#include "DeviceHelper.h"
#include "IANT.h"
#include "IANTProfile.h"
#include "IDevProfileControllable.h"
#include "ProfileFactory.h"

namespace VXCommDeviceFramework {

namespace {

const std::array<const char*, 17> kSensorLocationName{
    "Other",       "Top shoe",   "In shoe",     "Hip",       "Front wheel",  "Left crank",
    "Right crank", "Left pedal", "Right pedal", "Front hub", "Rear dropout", "Chain stay",
    "Rear wheel",  "Rear hub",   "Chest",       "Spider",    "Chain ring",
};

std::string locationText(int code)
{
    if (code >= 0 && code < static_cast<int>(kSensorLocationName.size())) {
        return kSensorLocationName[static_cast<std::size_t>(code)];
    }
    return std::to_string(code);
}

} // namespace

void Device::setName(std::string name)
{
    {
        std::lock_guard guard(m_mutex);
        if (name.empty() || !m_btleName.empty()) {
            return;
        }
        m_btleName = name;
    }
    const int maker = ANTManufacturer::manufacturer(name);
    if (maker != 0) {
        updateManufacturer(maker, ANTManufacturer::model(name, maker));
        updateCategory(CATEGORY_TRAINER);
    }
}

void Device::updateManufacturer(int m, int model)
{
    const int previous = m_manufacturer.exchange(m);
    const int previousModel = m_modelNumber.load();
    if (previous <= 0 && m != 0) {
        const bool keepName = m == 255 && m_category.load() != CATEGORY_TRAINER && !hasProtocol(PROTOCOL_BTLE);
        if (!keepName) {
            const std::string name = ANTManufacturer::manufacturerName(m, model);
            std::lock_guard guard(m_mutex);
            m_manufacturerName = name;
        }
        // A generic FE-C trainer profile becomes the manufacturer's own.
        if (auto trainer = trainerProfile(); trainer && trainer->manufacturer() != m) {
            const int type = getTrainerProfile();
            if (type > 0) {
                // Only a profile of another class replaces it: a maker without a profile of its
                // own keeps the running one (and its state) rather than a fresh copy of it.
                auto replacement = m_helper.profileFactory().createAntProfile(type, &m_antDevice, m);
                if (replacement && typeid(*replacement) != typeid(*trainer)) {
                    updateProfile(std::move(replacement), type);
                }
            }
        }
    }
    if (m_modelNumber.load() <= 0) {
        if (model != 0) {
            m_modelNumber.store(model);
            logInfo("Device {:04x} manufacturer {} model {}", m_id, m, model);
        }
        const std::string modelName =
            ANTManufacturer::modelName(m_manufacturer.load(), m_modelNumber.load(), getCategory());
        {
            std::lock_guard guard(m_mutex);
            m_modelName = modelName;
        }
        if (m == 9 && model != 0) {
            const std::string name = ANTManufacturer::manufacturerName(m_manufacturer.load(), model);
            std::lock_guard guard(m_mutex);
            m_manufacturerName = name;
        }
        (void)getName();
    }
    if (((previous <= 0 && m_manufacturer.load() != 0) || (previousModel <= 0 && m_modelNumber.load() != 0)) &&
        m_present.load()) {
        m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_UPDATED);
    }
    if (hasProtocol(PROTOCOL_ANT)) {
        if (const auto ant = m_helper.antStack()) {
            const int trainerType = [this] {
                std::lock_guard guard(m_profilesMutex);
                return m_trainerProfileType;
            }();
            if (getAntStatus(trainerType) == ANT_STATUS_CONNECTED) {
                ant->cancelRequestMsg(m_id, 80);
            }
            if (m == kMakerManufacturer) {
                if (getFirmwareVersion().empty()) {
                    ant->requestPageId(m_id, trainerType, 81);
                }
                if (getSerialNumber().empty()) {
                    ant->requestPageId(m_id, trainerType, 246);
                }
                if (m_operationMode.load() == 0) {
                    ant->requestPageId(m_id, trainerType, 248);
                }
            }
            if (isProbingComplete() && !m_active.load()) {
                deactivateAnt();
            }
        }
    }
}

int Device::getManufacturerByServices() const
{
    if (hasService(SERVICE_VEXLO)) {
        return 67;
    }
    if (hasService(SERVICE_ELITE)) {
        return 86;
    }
    if (hasService(SERVICE_KINETIC)) {
        return 121;
    }
    if (hasService(SERVICE_TECHNOGYM)) {
        return 111;
    }
    if (hasService(SERVICE_SARIS)) {
        return 9;
    }
    return 0;
}

void Device::allServicesAdded()
{
    {
        std::lock_guard guard(m_servicesMutex);
        if (!m_servicesChanged) {
            return;
        }
        m_servicesChanged = false;
    }
    if (m_manufacturer.load() <= 0) {
        updateManufacturer(getManufacturerByServices(), 0);
    }
    updateCategory(getCategory());
}

void Device::updateCategory(DeviceCategory category)
{
    const DeviceCategory stored = m_category.load();
    const bool change =
        stored == CATEGORY_NONE || (category == CATEGORY_TRAINER && stored != CATEGORY_TRAINER) ||
        ((category == CATEGORY_SPEED || category == CATEGORY_CADENCE) && stored == CATEGORY_SPEED_CADENCE);
    if (!change) {
        return;
    }
    m_category.store(category);
    m_categoryFixed.store(true);
    (void)getName();
    if (m_present.load()) {
        m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_UPDATED);
    }
}

DeviceCategory Device::getCategory() const
{
    const DeviceCategory stored = m_category.load();
    if (m_categoryFixed.load()) {
        return stored;
    }
    const bool overAnt = hasProtocol(PROTOCOL_ANT);
    const DeviceCategory byServices = hasProtocol(PROTOCOL_BTLE) ? getCategoryByServices() : CATEGORY_NONE;
    const DeviceCategory byType = overAnt ? getCategoryByDeviceType() : CATEGORY_NONE;
    if (stored == CATEGORY_TRAINER || byServices == CATEGORY_TRAINER || byType == CATEGORY_TRAINER) {
        return CATEGORY_TRAINER;
    }
    return std::max(stored, overAnt ? byType : byServices);
}

DeviceCategory Device::getCategoryByServices() const
{
    std::lock_guard guard(m_servicesMutex);
    const auto& services = m_profileSet->services;
    auto has = [&](BTLEServiceUUID service) { return services.contains(service); };
    if (has(SERVICE_DEZEDOZ_MACHINE) || has(SERVICE_VEXLO) || has(SERVICE_ELITE) || has(SERVICE_TACX) ||
        has(SERVICE_TECHNOGYM) || has(SERVICE_KINETIC) || (has(SERVICE_WAHOO) && has(SERVICE_CYCLING_POWER))) {
        return CATEGORY_TRAINER;
    }
    if (has(SERVICE_CYCLING_POWER)) {
        return CATEGORY_POWERMETER;
    }
    if (has(SERVICE_SPEED_CADENCE)) {
        return CATEGORY_SPEED_CADENCE;
    }
    if (has(SERVICE_HEART_RATE)) {
        return CATEGORY_HR;
    }
    return CATEGORY_NONE;
}

DeviceCategory Device::getCategoryByDeviceType() const
{
    std::lock_guard guard(m_profilesMutex);
    auto has = [&](int type) { return m_antProfiles.contains(type); };
    if (has(0x70) || has(0x11) || has(0x28) || has(0x13) || has(0x98)) {
        return CATEGORY_TRAINER;
    }
    if (has(0x0B)) {
        return CATEGORY_POWERMETER;
    }
    if (has(0x79)) {
        return CATEGORY_SPEED_CADENCE;
    }
    if (has(0x7B)) {
        return CATEGORY_SPEED;
    }
    if (has(0x7A)) {
        return CATEGORY_CADENCE;
    }
    if (has(0x78)) {
        return CATEGORY_HR;
    }
    return CATEGORY_NONE;
}

std::string Device::getName() const
{
    const DeviceCategory category = getCategory();
    std::lock_guard guard(m_mutex);
    m_name = composeName(category);
    return m_name;
}

std::string Device::composeName(DeviceCategory category) const
{
    std::string base;
    if (!m_manufacturerName.empty()) {
        base = m_manufacturerName;
    } else if (m_protocols.empty()) {
        base = "Generic";
    } else if (!m_protocols.contains(PROTOCOL_BTLE)) {
        switch (m_antNetwork.load()) {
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
    if (!m_modelName.empty() && m_modelNumber.load() != 0) {
        name = base + " " + m_modelName;
    } else if (!m_btleName.empty()) {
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
    if (m_location.load() == 1) {
        name += " (right)";
    } else if (m_location.load() == 2) {
        name += " (left)";
    }
    return name;
}

void Device::setSensorLocation(int code)
{
    logInfo("Device {:04x} sensor location: {}", m_id, locationText(code));
    if (code == 7) {
        m_location.store(2);
    } else if (code == 8) {
        m_location.store(1);
    }
    m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_UPDATED);
}

} // namespace VXCommDeviceFramework
