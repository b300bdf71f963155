#include "Devices/SortedByName.h"

#include <algorithm>

namespace VexloDevices {

std::vector<std::shared_ptr<VexloConnDevice::Device>> sortedByName(const VexloConnDevice::DeviceSet& devices)
{
    std::vector<std::shared_ptr<VexloConnDevice::Device>> sorted(devices.begin(), devices.end());
    std::ranges::stable_sort(sorted, [](const auto& lhs, const auto& rhs) { return lhs->name() < rhs->name(); });
    return sorted;
}

} // namespace VexloDevices
