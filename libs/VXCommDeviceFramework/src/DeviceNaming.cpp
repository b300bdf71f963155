// Device: naming, manufacturer and category.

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

void Device::setName(std::string name)
{
    if (!m_identity.setBtleName(name)) {
        return;
    }
    const int maker = ANTManufacturer::manufacturer(name);
    if (maker != 0) {
        updateManufacturer(maker, ANTManufacturer::model(name, maker));
        updateCategory(CATEGORY_TRAINER);
    }
}

void Device::updateManufacturer(int m, int model)
{
    const int previous = m_identity.exchangeManufacturer(m);
    const int previousModel = m_identity.modelNumber();
    if (previous <= 0 && m != 0) {
        const bool keepName =
            m == 255 && m_identity.storedCategory() != CATEGORY_TRAINER && !hasProtocol(PROTOCOL_BTLE);
        if (!keepName) {
            m_identity.setManufacturerName(ANTManufacturer::manufacturerName(m, model));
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
    if (m_identity.modelNumber() <= 0) {
        if (model != 0) {
            m_identity.setModelNumber(model);
            logInfo("Device {:04x} manufacturer {} model {}", m_id, m, model);
        }
        m_identity.setModelName(
            ANTManufacturer::modelName(m_identity.manufacturer(), m_identity.modelNumber(), getCategory()));
        if (m == 9 && model != 0) {
            m_identity.setManufacturerName(ANTManufacturer::manufacturerName(m_identity.manufacturer(), model));
        }
        (void)getName();
    }
    if (((previous <= 0 && m_identity.manufacturer() != 0) || (previousModel <= 0 && m_identity.modelNumber() != 0)) &&
        m_present.load()) {
        m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_UPDATED);
    }
    if (hasProtocol(PROTOCOL_ANT)) {
        if (const auto ant = m_helper.antStack()) {
            const int trainerType = m_ant.trainerType();
            if (getAntStatus(trainerType) == ANT_STATUS_CONNECTED) {
                ant->cancelRequestMsg(antDeviceNumber(), 80);
            }
            if (m == kMakerManufacturer) {
                if (getFirmwareVersion().empty()) {
                    ant->requestPageId(antDeviceNumber(), trainerType, 81);
                }
                if (getSerialNumber().empty()) {
                    ant->requestPageId(antDeviceNumber(), trainerType, 246);
                }
                if (m_operationMode.load() == 0) {
                    ant->requestPageId(antDeviceNumber(), trainerType, 248);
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
    return m_link.manufacturerByServices();
}

void Device::allServicesAdded()
{
    if (!m_link.takeServicesChanged()) {
        return;
    }
    if (m_identity.manufacturer() <= 0) {
        updateManufacturer(getManufacturerByServices(), 0);
    }
    updateCategory(getCategory());
}

void Device::updateCategory(DeviceCategory category)
{
    if (!m_identity.updateCategory(category)) {
        return;
    }
    (void)getName();
    if (m_present.load()) {
        m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_UPDATED);
    }
}

DeviceCategory Device::getCategory() const
{
    return m_identity.category(getCategoryByServices(), getCategoryByDeviceType());
}

DeviceCategory Device::getCategoryByServices() const
{
    return m_link.categoryByServices();
}

DeviceCategory Device::getCategoryByDeviceType() const
{
    return m_ant.categoryByDeviceType();
}

std::string Device::getName() const
{
    return m_identity.composeName(getCategory(), m_ant.network());
}

void Device::setSensorLocation(int code)
{
    logInfo("Device {:04x} sensor location: {}", m_id, DeviceIdentity::locationName(code));
    m_identity.setSensorLocation(code);
    m_helper.notifyDeviceEvent(*this, DEVICE_EVENT_UPDATED);
}

} // namespace VXCommDeviceFramework
