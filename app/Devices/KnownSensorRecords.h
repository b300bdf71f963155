#pragma once

#include <memory>
#include <vector>

#include "VexloConnDevice/Device.h"
#include "VexloConnDevice/DeviceSet.h"

namespace VexloContainer {
class KnownSensor;
class ObjectContext;
} // namespace VexloContainer

/// The two-way conversion between the store's remembered devices and the device connection
/// framework's devices. None of them saves the context.
/// Thread contract: the context's queue (inside perform blocks, or main for the main context).
namespace VexloDevices::KnownSensorRecords {

/// A device with the record's identity and category (`UNKNOWN` for a raw value that names
/// none), `connected` when the stored category is the watch's (5), `reconnecting` otherwise.
[[nodiscard]] std::shared_ptr<VexloConnDevice::Device> toDevice(const VexloContainer::KnownSensor& record);

/// Every stored record as a device (toDevice), one per uuid; empty when the fetch fails.
[[nodiscard]] VexloConnDevice::DeviceSet storedDevices(VexloContainer::ObjectContext& context);

/// The record of the device's uuid (unchanged), or a new one when there is none or the fetch
/// fails.
std::shared_ptr<VexloContainer::KnownSensor>
fetchOrCreate(const VexloConnDevice::Device& device, const std::shared_ptr<VexloContainer::ObjectContext>& context);

/// fetchOrCreate for each device, in order.
std::vector<std::shared_ptr<VexloContainer::KnownSensor>>
fetchOrCreate(const std::vector<std::shared_ptr<VexloConnDevice::Device>>& devices,
              const std::shared_ptr<VexloContainer::ObjectContext>& context);

/// A new record inserted into the context: the device's uuid, name, handle, category raw value
/// and `connectedLastTime` true.
std::shared_ptr<VexloContainer::KnownSensor> create(const VexloConnDevice::Device& device,
                                                    const std::shared_ptr<VexloContainer::ObjectContext>& context);

} // namespace VexloDevices::KnownSensorRecords
