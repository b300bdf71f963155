#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Foundation/Uuid.h"

namespace VexloConnDevice {
class DeviceManagerError;
}

namespace VexloDevices {

/// A device-connection failure made presentable: title and message as localisation keys (the
/// message a format filled with `messageArguments`), one button. `id` is new on every build.
/// Thread contract: a plain value.
struct DeviceConnectionAlert {
    struct Button {
        std::string title;
        bool destructive = false;
        friend bool operator==(const Button&, const Button&) = default;
    };

    Foundation::Uuid id;
    std::string title;
    std::string message;
    /// Texts for the message's placeholders (the failed device's name).
    std::vector<std::string> messageArguments;
    std::optional<Button> primaryButton;
    std::optional<Button> secondaryButton;

    /// The alert of `error`: a failed connection names the device; the availability, permission
    /// and component cases share one alert; anything else is the unknown error's.
    [[nodiscard]] static DeviceConnectionAlert make(const VexloConnDevice::DeviceManagerError& error);
};

} // namespace VexloDevices
