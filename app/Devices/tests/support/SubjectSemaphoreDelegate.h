#pragma once

#include "Devices/SemaphoreServiceDelegate.h"
#include "Reactive/CurrentValueSubject.h"

namespace VexloDevices::testing {

/// What the readiness service watches, as plain subjects the test sends into.
class SubjectSemaphoreDelegate final : public SemaphoreServiceDelegate {
public:
    Reactive::AnyPublisher<VexloConnDevice::DeviceSet, Reactive::Never> devicesPublisher() const override
    {
        return devices;
    }
    Reactive::AnyPublisher<bool, Reactive::Never> isBLTActivePublisher() const override { return bluetooth; }
    VexloConnDevice::DeviceSet getDevicesCoreData() override { return known; }

    Reactive::CurrentValueSubject<VexloConnDevice::DeviceSet, Reactive::Never> devices{VexloConnDevice::DeviceSet{}};
    Reactive::CurrentValueSubject<bool, Reactive::Never> bluetooth{true};
    VexloConnDevice::DeviceSet known;
};

} // namespace VexloDevices::testing
