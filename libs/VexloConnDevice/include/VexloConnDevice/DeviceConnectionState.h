#pragma once

#include <string_view>

#include "VexloConnDevice/VexloConnDeviceExport.h"

namespace VexloConnDevice {

/// Where a device stands in its connection's life, as the manager tracks it.
enum class DeviceConnectionState {
    unknown,       ///< not yet placed (new or placeholder device)
    connected,     ///< connected through the device library
    saved,         ///< remembered, neither connected nor being connected
    disconnected,  ///< not connected and not remembered
    connecting,    ///< a first connection attempt runs
    disconnecting, ///< never entered by the manager
    reconnecting,  ///< an attempt on a device that was saved, connected, or lost its link
};

/// The case name ("reconnecting").
[[nodiscard]] VEXLOCONNDEVICE_EXPORT std::string_view description(DeviceConnectionState state) noexcept;

} // namespace VexloConnDevice
