#pragma once

#include <memory>
#include <optional>

#include "VexloConnDevice/Device.h"

namespace VexloConnDevice {

/// A value the application last sent, with the device it meant (either may be absent).
struct DeviceValue {
    std::shared_ptr<Device> device;
    std::optional<float> value;
};

} // namespace VexloConnDevice
