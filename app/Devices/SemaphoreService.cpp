/*
 * Judges whether the connected devices cover what the remembered ones offer, and publishes the
 * verdict. Each change of the Bluetooth flag or the device set reaches handle(); with Bluetooth
 * on, evaluate() keeps the newest set in m_waiting and asks the delegate for the stored devices.
 * Their arrival in onStoredDevices() leads to readiness() and then update(). One read runs at a
 * time, tracked by m_reading, and changes during it are folded into one further read through
 * m_readAgain.
 */
#include "Devices/SemaphoreService.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "Devices/SemaphoreServiceDelegate.h"
#include "Reactive/WhileAlive.h"
#include "VexloConnDevice/Device.h"

namespace VexloDevices {

using VexloConnDevice::Device;
using VexloConnDevice::DeviceConnectionState;
using VexloConnDevice::DeviceSet;

namespace {

SemaphoreService::States readiness(const DeviceSet& devices, const DeviceSet& known)
{
    using States = SemaphoreService::States;
    const auto connected = devices.allConnected();
    // This is also true for an empty set, so having no devices at all means scanning, whatever the
    // store remembers.
    const bool noneActive = std::ranges::none_of(
        devices, [](const auto& device) { return device->state().get() != DeviceConnectionState::disconnected; });
    if (noneActive || (connected.empty() && known.empty())) {
        return States::scanning;
    }
    if (connected.empty()) {
        return States::empty;
    }
    if (known.empty() || allSatisfy(known, connected)) {
        return States::success;
    }
    return States::warning;
}

} // namespace

std::shared_ptr<SemaphoreService> SemaphoreService::create(const std::shared_ptr<SemaphoreServiceDelegate>& delegate)
{
    auto service = std::make_shared<SemaphoreService>(Token{}, delegate);
    // Subscribing has to wait until make_shared has returned: inside the constructor
    // weak_from_this() would still be empty.
    service->subscribe();
    return service;
}

SemaphoreService::SemaphoreService(Token, const std::shared_ptr<SemaphoreServiceDelegate>& delegate)
    : m_delegate(delegate)
{}

void SemaphoreService::subscribe()
{
    const auto delegate = m_delegate.lock();
    if (!delegate) {
        return;
    }
    const std::weak_ptr<SemaphoreService> weak = weak_from_this();
    m_store.push_back(
        delegate->isBLTActivePublisher()
            .combineLatest(delegate->devicesPublisher())
            .sink(Reactive::whileAlive(weak, [](SemaphoreService& self, const std::tuple<bool, DeviceSet>& pair) {
                self.handle(std::get<0>(pair), std::get<1>(pair));
            })));
}

void SemaphoreService::stop()
{
    m_subscriber.cancel();
    for (auto& cancellable : m_store) {
        cancellable.cancel();
    }
    // Without the delegate, an answer that arrives after this changes nothing.
    m_delegate.reset();
}

void SemaphoreService::handle(bool isBLTActive, const DeviceSet& devices)
{
    if (!isBLTActive) {
        // An answer still on its way finds nothing to judge.
        m_waiting.reset();
        // Set directly and not through update(), so losing Bluetooth does not raise the popup. The
        // next verdict differs from this state and does raise it.
        semaphoreState = States::notBluetooth;
        return;
    }
    evaluate(devices);
}

void SemaphoreService::evaluate(const DeviceSet& devices)
{
    const auto delegate = m_delegate.lock();
    if (!delegate) {
        return;
    }
    m_waiting = devices;
    // Three changes during one read cause a single extra read, and the pending answer is already
    // judged against the newest set.
    if (m_reading) {
        m_readAgain = true;
        return;
    }
    readStoredDevices(*delegate);
}

void SemaphoreService::readStoredDevices(SemaphoreServiceDelegate& delegate)
{
    // Set before the call, so that an answer delivered from inside it can clear the flag again.
    m_reading = true;
    delegate.getDevicesCoreData(Reactive::whileAlive(weak_from_this(), &SemaphoreService::onStoredDevices));
}

void SemaphoreService::onStoredDevices(const DeviceSet& known)
{
    m_reading = false;
    const auto delegate = m_delegate.lock();
    if (!delegate || !m_waiting) {
        m_readAgain = false;
        return;
    }
    update(readiness(*m_waiting, known));
    // The store may have changed since this read began (a device stored on a later change).
    if (std::exchange(m_readAgain, false)) {
        readStoredDevices(*delegate);
    }
}

void SemaphoreService::update(States state)
{
    if (state == semaphoreState.get()) {
        return;
    }
    semaphoreState = state;
    showPopup = true;
}

bool allSatisfy(const DeviceSet& known, const DeviceSet& connected)
{
    // Stays false when the known devices offer none of the three measurements, which readiness()
    // turns into a warning. If they offer heart rate and power but the connected ones only heart
    // rate, the power round returns false; cadence, which nobody remembered offers, is not
    // required.
    bool result = false;
    for (const auto offers : {&Device::hasHr, &Device::hasPower, &Device::hasCadence}) {
        const auto offered = [offers](const auto& device) { return ((*device).*offers)(); };
        if (std::ranges::any_of(known, offered)) {
            if (std::ranges::none_of(connected, offered)) {
                return false;
            }
            result = true;
        }
    }
    return result;
}

} // namespace VexloDevices
