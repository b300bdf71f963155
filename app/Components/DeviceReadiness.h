#pragma once

#include "Components/SemaphoreStates.h"
#include "Reactive/Published.h"

namespace VexloComponents {

/// What the readiness button reads from the devices side: the light's state and the request for
/// its popup, which the devices raise on every change of state and the button's viewers lower.
/// The devices' readiness service implements it; the containers hand it to the screens.
/// Thread contract: the main thread.
class DeviceReadiness {
public:
    virtual ~DeviceReadiness() = default;

    /// The current state, then every change.
    [[nodiscard]] virtual const Reactive::Published<SemaphoreStates>& readinessState() const = 0;
    /// Raised by the devices, lowered by a viewer (writing false).
    [[nodiscard]] virtual Reactive::Published<bool>& popupRequest() = 0;

protected:
    DeviceReadiness() = default;
    DeviceReadiness(const DeviceReadiness&) = default;
    DeviceReadiness& operator=(const DeviceReadiness&) = default;
};

} // namespace VexloComponents
