#pragma once

#include "VexloConnDevice/VexloConnDeviceExport.h"

namespace VexloConnDevice {

/// Which protocols are scanning, as the library last reported.
struct VEXLOCONNDEVICE_EXPORT ScanningStatus {
    bool ant = false;
    bool ble = false;
    friend bool operator==(const ScanningStatus&, const ScanningStatus&) = default;
};

} // namespace VexloConnDevice
