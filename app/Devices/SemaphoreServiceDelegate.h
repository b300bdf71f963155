#pragma once

#include <functional>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "VexloConnDevice/DeviceSet.h"

namespace VexloDevices {

/// What the readiness service watches: every device the connection framework holds, whether
/// Bluetooth is on, and the devices the rider has stored. Both publishers give the current value
/// to a new subscriber, then every assignment. Thread contract: the main thread; the stored
/// devices are answered there, on a later turn.
class SemaphoreServiceDelegate {
public:
    virtual ~SemaphoreServiceDelegate() = default;

    [[nodiscard]] virtual Reactive::AnyPublisher<VexloConnDevice::DeviceSet, Reactive::Never>
    devicesPublisher() const = 0;
    [[nodiscard]] virtual Reactive::AnyPublisher<bool, Reactive::Never> isBLTActivePublisher() const = 0;
    /// The stored devices, read afresh; empty when none are stored or the store cannot be read.
    /// Returns at once: the store is read on its own queue and `completion` gets the devices on a
    /// later turn of the main queue (never once the delegate is gone). Answers come in the order
    /// they were asked for.
    virtual void getDevicesCoreData(std::function<void(const VexloConnDevice::DeviceSet&)> completion) = 0;

protected:
    SemaphoreServiceDelegate() = default;
    SemaphoreServiceDelegate(const SemaphoreServiceDelegate&) = default;
    SemaphoreServiceDelegate& operator=(const SemaphoreServiceDelegate&) = default;
};

} // namespace VexloDevices
