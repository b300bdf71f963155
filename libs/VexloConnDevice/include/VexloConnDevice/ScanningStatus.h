#pragma once

namespace VexloConnDevice {

/// Which protocols are scanning, as the library last reported.
struct ScanningStatus {
    bool ant = false;
    bool ble = false;
    friend bool operator==(const ScanningStatus&, const ScanningStatus&) = default;
};

} // namespace VexloConnDevice
