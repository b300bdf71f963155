#pragma once

#include <functional>

#include "Devices/SemaphoreServiceDelegate.h"
#include "Dispatch/DispatchQueue.h"
#include "Dispatch/Scheduler.h"
#include "Reactive/CurrentValueSubject.h"

namespace VexloDevices::testing {

/// What the readiness service watches, as plain subjects the test sends into; the stored devices
/// are `known` as it is when asked, answered on a later turn of `main`.
class SubjectSemaphoreDelegate final : public SemaphoreServiceDelegate {
public:
    explicit SubjectSemaphoreDelegate(Dispatch::Scheduler& main = Dispatch::DispatchQueue::main()) : m_main(main) {}

    Reactive::AnyPublisher<VexloConnDevice::DeviceSet, Reactive::Never> devicesPublisher() const override
    {
        return devices;
    }
    Reactive::AnyPublisher<bool, Reactive::Never> isBLTActivePublisher() const override { return bluetooth; }
    void getDevicesCoreData(std::function<void(const VexloConnDevice::DeviceSet&)> completion) override
    {
        ++reads;
        m_main.schedule([completion = std::move(completion), stored = known] { completion(stored); });
    }

    Reactive::CurrentValueSubject<VexloConnDevice::DeviceSet, Reactive::Never> devices{VexloConnDevice::DeviceSet{}};
    Reactive::CurrentValueSubject<bool, Reactive::Never> bluetooth{true};
    VexloConnDevice::DeviceSet known;
    /// How often the stored devices were asked for.
    int reads = 0;

private:
    Dispatch::Scheduler& m_main;
};

} // namespace VexloDevices::testing
