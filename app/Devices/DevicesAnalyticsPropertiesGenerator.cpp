/*
 * Maps a device's category to groups of analytics super properties and registers or unregisters
 * them one at a time. Keys belong to a group, not to a device, so two devices of one group write
 * the same keys. Both methods hold no state and do nothing without a service; the category alone
 * selects the groups, so it must be the same at removal as at registration.
 */
#include "Devices/DevicesAnalyticsPropertiesGenerator.h"

#include <string>

#include "Analytics/ManagerAnalyticsService.h"
#include "Devices/DataDevice.h"
#include "VexloConnDevice/Device.h"

namespace VexloDevices {

using VexloConnDevice::CategoryDevice;
using Generator = DevicesAnalyticsPropertiesGenerator;

namespace {

// `value` is taken by value and moved into the single entry, so names, strings and flags all go
// through this one path.
void registerOne(VexloAnalytics::ManagerAnalyticsService& service, const char* key,
                 VexloAnalytics::AnalyticsValue value)
{
    service.registerSuperproperty(VexloAnalytics::AnalyticsProperties{{key, std::move(value)}});
}

bool isPowerGroup(CategoryDevice category)
{
    return category == CategoryDevice::TRAINER || category == CategoryDevice::POWERMETER;
}

} // namespace

void DevicesAnalyticsPropertiesGenerator::generateProperties(VexloAnalytics::ManagerAnalyticsService* analyticsService,
                                                             const VexloConnDevice::Device& device,
                                                             const DataDevice& dataDevice)
{
    if (analyticsService == nullptr) {
        return;
    }
    auto& service = *analyticsService;
    const auto category = device.category();
    // A trainer registers eight properties here. A power meter registers seven, without the
    // trainer name, and three more in the cadence group below.
    if (isPowerGroup(category)) {
        registerOne(service, Generator::deviceInPower, device.name());
        if (category == CategoryDevice::TRAINER) {
            registerOne(service, Generator::deviceInTrainer, device.name());
        }
        registerOne(service, Generator::firmwarePower, dataDevice.firmware);
        registerOne(service, Generator::serialPower, dataDevice.serial);
        registerOne(service, Generator::hardwarePower, dataDevice.hardware);
        registerOne(service, Generator::isControllable, dataDevice.isControllable);
        registerOne(service, Generator::supportErg, dataDevice.supportErg);
        registerOne(service, Generator::supportBasicResistance, dataDevice.supportBasicResistance);
    }
    // A separate `if`, not an `else`, because a power meter belongs to both the power and the
    // cadence group.
    if (category == CategoryDevice::CADENCE || category == CategoryDevice::SPEED_CADENCE ||
        category == CategoryDevice::POWERMETER) {
        registerOne(service, Generator::deviceInCadence, device.name());
        registerOne(service, Generator::firmwareCadence, dataDevice.firmware);
        registerOne(service, Generator::hardwareCadence, dataDevice.hardware);
    }
    // This group, like the cadence one, has no serial key; only the power group reports a serial.
    if (category == CategoryDevice::HR) {
        registerOne(service, Generator::deviceInHeartRate, device.name());
        registerOne(service, Generator::firmwarePulse, dataDevice.firmware);
        registerOne(service, Generator::hardwarePulse, dataDevice.hardware);
    }
}

void DevicesAnalyticsPropertiesGenerator::removeProperties(VexloAnalytics::ManagerAnalyticsService* analyticsService,
                                                           const VexloConnDevice::Device& device)
{
    if (analyticsService == nullptr) {
        return;
    }
    const auto category = device.category();
    if (isPowerGroup(category)) {
        analyticsService->unregisterSuperproperty(Generator::deviceInPower);
        // Mirrors registration: only a trainer set this key, so a power meter that disconnects
        // leaves it alone.
        if (category == CategoryDevice::TRAINER) {
            analyticsService->unregisterSuperproperty(Generator::deviceInTrainer);
        }
    }
    // Narrower than the test at registration, which also admits a power meter; for that category
    // only the power name is removed.
    if (category == CategoryDevice::CADENCE || category == CategoryDevice::SPEED_CADENCE) {
        analyticsService->unregisterSuperproperty(Generator::deviceInCadence);
    }
    if (category == CategoryDevice::HR) {
        analyticsService->unregisterSuperproperty(Generator::deviceInHeartRate);
    }
}

} // namespace VexloDevices
