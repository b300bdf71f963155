#pragma once

#include <memory>
#include <vector>

#include "VexloConnDevice/DeviceSet.h"

namespace VexloDevices {

/// The devices ordered by name, compared byte by byte (upper case before lower case, no
/// locale); equal names keep the set's order. Thread contract: as DeviceSet (main thread).
[[nodiscard]] std::vector<std::shared_ptr<VexloConnDevice::Device>>
sortedByName(const VexloConnDevice::DeviceSet& devices);

} // namespace VexloDevices
