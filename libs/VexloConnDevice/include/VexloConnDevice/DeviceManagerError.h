#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "VexloConnDevice/VexloConnDeviceExport.h"

namespace VexloConnDevice {

class Device;

/// A failure the device manager publishes in `managerError`. Values compare by `rawValue`, so
/// two connection failures of different devices are equal. Carries no texts: the application
/// attaches the alert. Thread contract: any thread (the device it carries: main thread).
class VEXLOCONNDEVICE_EXPORT DeviceManagerError {
public:
    enum Code : std::int32_t {
        BLE_NOT_AVAILABLE = 0,
        ANT_NOT_AVAILABLE = 1,
        BLE_NOT_ALLOWED = 2,
        ANT_NOT_ALLOWED = 3,
        BLE_COMPONENT_MISSING = 4,
        ANT_COMPONENT_MISSING = 5,
        DEVICE_EVENT_CONNECTION_FAILED = 6, ///< carries the device whose connection failed
        UNKNOWN_ERROR = 7,
    };

    constexpr DeviceManagerError(Code code) noexcept : m_code(code) {}

    /// The connection of `device` failed.
    [[nodiscard]] static DeviceManagerError connectionFailed(std::shared_ptr<Device> device);

    /// Maps a library scan error code: 1-3 not available, 4-5 not allowed, 6-8 component
    /// missing, for Bluetooth LE when `ble`, else for ANT when `ant`; 0, other codes, or neither
    /// flag give none.
    [[nodiscard]] static std::optional<DeviceManagerError> getDeviceManagerError(std::int32_t error, bool ant,
                                                                                 bool ble) noexcept;

    [[nodiscard]] Code code() const noexcept { return m_code; }
    [[nodiscard]] std::int32_t rawValue() const noexcept { return m_code; }
    /// The failed device of DEVICE_EVENT_CONNECTION_FAILED; null for the other cases.
    [[nodiscard]] const std::shared_ptr<Device>& device() const noexcept { return m_device; }

    friend bool operator==(const DeviceManagerError& lhs, const DeviceManagerError& rhs) noexcept
    {
        return lhs.m_code == rhs.m_code;
    }

private:
    Code m_code;
    std::shared_ptr<Device> m_device;
};

} // namespace VexloConnDevice
