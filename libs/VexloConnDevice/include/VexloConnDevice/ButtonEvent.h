#pragma once

#include <memory>

#include "VexloConnDevice/BikeButton.h"
#include "VexloConnDevice/Device.h"
#include "VexloConnDevice/VexloConnDeviceExport.h"

namespace VexloConnDevice {

/// A button pressed on a smart bike.
struct VEXLOCONNDEVICE_EXPORT ButtonEvent {
    std::shared_ptr<Device> device;
    BikeButton bikeButton = BikeButton::upButton;
};

} // namespace VexloConnDevice
