#pragma once

#include <memory>
#include <optional>

#include "VexloConnDevice/Device.h"
#include "VexloConnDevice/VexloConnDeviceExport.h"

namespace VexloConnDevice {

/// A value the application last sent, with the device it meant (either may be absent).
struct VEXLOCONNDEVICE_EXPORT DeviceValue {
    std::shared_ptr<Device> device;
    std::optional<float> value;
};

} // namespace VexloConnDevice
