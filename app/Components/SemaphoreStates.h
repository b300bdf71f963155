#pragma once

#include <string_view>

namespace VexloComponents {

/// The device-readiness light's states: the devices cover what the stored ones offer (`success`),
/// still looking (`scanning`), some missing (`warning`), none connected (`empty`), Bluetooth off.
/// The devices' readiness service decides the state; every screen that shows the light draws it
/// with the texts, icons and colours below. Thread contract: plain values and pure functions.
enum class SemaphoreStates { success, scanning, warning, empty, notBluetooth };

/// The localisation key of a state's message.
[[nodiscard]] std::string_view semaphoreText(SemaphoreStates state) noexcept;
/// "deviceOff" for `notBluetooth`, "deviceOn" otherwise.
[[nodiscard]] std::string_view semaphoreIcon(SemaphoreStates state) noexcept;
/// The UI kit's named colour of the light.
[[nodiscard]] std::string_view semaphoreColor(SemaphoreStates state) noexcept;
/// The colour of the light's message: "white" (not a palette name: plain white) or a kit colour.
[[nodiscard]] std::string_view semaphoreTextColor(SemaphoreStates state) noexcept;

} // namespace VexloComponents
