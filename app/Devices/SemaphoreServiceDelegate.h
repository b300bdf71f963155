#pragma once

#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "VexloConnDevice/DeviceSet.h"

namespace VexloDevices {

/// What the readiness service watches: every device the connection framework holds, whether
/// Bluetooth is on, and the devices the rider has stored. Both publishers give the current value
/// to a new subscriber, then every assignment. Thread contract: the main thread.
class SemaphoreServiceDelegate {
public:
    virtual ~SemaphoreServiceDelegate() = default;

    [[nodiscard]] virtual Reactive::AnyPublisher<VexloConnDevice::DeviceSet, Reactive::Never>
    devicesPublisher() const = 0;
    [[nodiscard]] virtual Reactive::AnyPublisher<bool, Reactive::Never> isBLTActivePublisher() const = 0;
    /// The stored devices, read afresh; empty when none are stored or the store cannot be read.
    [[nodiscard]] virtual VexloConnDevice::DeviceSet getDevicesCoreData() = 0;

protected:
    SemaphoreServiceDelegate() = default;
    SemaphoreServiceDelegate(const SemaphoreServiceDelegate&) = default;
    SemaphoreServiceDelegate& operator=(const SemaphoreServiceDelegate&) = default;
};

} // namespace VexloDevices
