/*
 * Translates between the store's sensor records and the connection framework's devices. Reading
 * goes through toDevice(), which narrows the stored 64-bit numbers and picks a starting connection
 * state; writing goes through fetchOrCreate(), which looks a uuid up and falls back to create(). A
 * failed fetch becomes an ordinary result, an empty set or a new record, so callers cannot tell it
 * from a store without a match.
 */
#include "Devices/KnownSensorRecords.h"

#include <cstdint>
#include <limits>

#include "LogCentral/Logger.h"
#include "VexloConnDevice/CategoryDevice.h"
#include "VexloContainer/KnownSensor.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloDevices::KnownSensorRecords {

using VexloConnDevice::CategoryDevice;
using VexloConnDevice::Device;
using VexloConnDevice::DeviceConnectionState;

namespace {

/// A stored handle outside the 32-bit range cannot be a library handle; it reads as 0.
std::int32_t handleOf(std::int64_t stored)
{
    // Both ends of the range are valid: 2147483647 is kept, 2147483648 becomes 0.
    if (stored < std::numeric_limits<std::int32_t>::min() || stored > std::numeric_limits<std::int32_t>::max()) {
        return 0;
    }
    return static_cast<std::int32_t>(stored);
}

} // namespace

std::shared_ptr<Device> toDevice(const VexloContainer::KnownSensor& record)
{
    const auto stored = record.category();
    // The range is checked before the cast because narrowing would wrap: 4294967301 would turn
    // into 5, the watch's raw value. A number that is out of range, or in range but naming no
    // category, ends as UNKNOWN below.
    const auto category =
        stored >= std::numeric_limits<std::int32_t>::min() && stored <= std::numeric_limits<std::int32_t>::max()
            ? CategoryDevice::fromRawValue(static_cast<std::int32_t>(stored))
            : std::nullopt;
    // The state follows the stored number, not the category it names.
    const auto state = stored == CategoryDevice(CategoryDevice::APPLE_WATCH).rawValue()
                           ? DeviceConnectionState::connected
                           : DeviceConnectionState::reconnecting;
    return std::make_shared<Device>(record.uuid(), record.name(), handleOf(record.deviceId()),
                                    category.value_or(CategoryDevice::UNKNOWN), state);
}

VexloConnDevice::DeviceSet storedDevices(VexloContainer::ObjectContext& context)
{
    VexloConnDevice::DeviceSet known;
    auto records = context.fetch(VexloContainer::KnownSensor::fetchRequest());
    if (!records) {
        return known;
    }
    for (const auto& record : *records) {
        known.insert(toDevice(*record));
    }
    return known;
}

std::shared_ptr<VexloContainer::KnownSensor> create(const Device& device,
                                                    const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    auto record = VexloContainer::KnownSensor::create(context);
    record->setUuid(device.uuid());
    record->setName(device.name());
    record->setDeviceId(device.deviceId());
    record->setCategory(device.category().rawValue());
    record->setConnectedLastTime(true);
    return record;
}

std::shared_ptr<VexloContainer::KnownSensor>
fetchOrCreate(const Device& device, const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    auto found = context->fetch(VexloContainer::KnownSensor::fetchRequest(device.uuid()));
    if (!found) {
        LogCentral::Logger::debug([&] { return found.error().message; }, __FILE__, "fetchOrCreate(device:context:)",
                                  LogCentral::GenericLogIdentifier);
        return create(device, context);
    }
    if (!found->empty()) {
        return found->front();
    }
    return create(device, context);
}

std::vector<std::shared_ptr<VexloContainer::KnownSensor>>
fetchOrCreate(const std::vector<std::shared_ptr<Device>>& devices,
              const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    std::vector<std::shared_ptr<VexloContainer::KnownSensor>> records;
    records.reserve(devices.size());
    for (const auto& device : devices) {
        // Null entries are skipped, so the result can be shorter than the input and positions need
        // not match: {A, null, B} gives two records, with B's at index 1.
        if (device) {
            records.push_back(fetchOrCreate(*device, context));
        }
    }
    return records;
}

} // namespace VexloDevices::KnownSensorRecords
