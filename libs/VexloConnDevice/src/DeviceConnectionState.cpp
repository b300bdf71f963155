/*
 * Gives each connection state a fixed lower-case name, used in Device's description.
 */
#include "VexloConnDevice/DeviceConnectionState.h"

namespace VexloConnDevice {

std::string_view description(DeviceConnectionState state) noexcept
{
    // No default label, so a compiler can warn when a new state lacks a name; a number outside the
    // enumeration falls through to the last return.
    switch (state) {
    case DeviceConnectionState::unknown:
        return "unknown";
    case DeviceConnectionState::connected:
        return "connected";
    case DeviceConnectionState::saved:
        return "saved";
    case DeviceConnectionState::disconnected:
        return "disconnected";
    case DeviceConnectionState::connecting:
        return "connecting";
    case DeviceConnectionState::disconnecting:
        return "disconnecting";
    case DeviceConnectionState::reconnecting:
        return "reconnecting";
    }
    return "unknown";
}

} // namespace VexloConnDevice
