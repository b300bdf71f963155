/*
 * Gives devices one shared place for timers, event delivery, protocol stacks and settings. Stacks
 * and secrets are copied out under their own locks, so callers use them after the lock is
 * released; the remaining settings are single atomics. Timer calls are handed straight to the
 * timer manager.
 */
#include "DeviceHelper.h"

#include <utility>

#include "ClientName.h"
#include "DevProfileFactory.h"
#include "Device.h"
#include "IANT.h"
#include "IBTLE.h"
#include <VXCommDeviceFramework/IVXCommDeviceDelegate.h>

namespace VXCommDeviceFramework {

// The clock is copied first and moved second. That order comes from the header, where m_clock is
// declared before m_timers; swapping the declarations would leave m_clock empty. Being declared
// last, m_timers is also destroyed first, while the other fields still exist.
DeviceHelper::DeviceHelper(std::shared_ptr<Clock> clock) : m_clock(clock), m_timers(std::move(clock)) {}

DeviceHelper::~DeviceHelper() = default;

void DeviceHelper::notifyDeviceEvent(Device& device, CommsDeviceEvents event)
{
    // Loaded once, so the pointer tested is the pointer called even if setDelegate runs meanwhile.
    if (auto* delegate = m_delegate.load()) {
        delegate->deviceEventCb(event, device.getHandler(), clientName(device.getName()), device.getId(),
                                device.getCategory());
    }
}

TimerId DeviceHelper::addTimer(std::chrono::milliseconds delay, TimerManager::Action action)
{
    return m_timers.addTimer(delay, std::move(action));
}

void DeviceHelper::cancelTimer(TimerId id)
{
    m_timers.deleteTimer(id);
}

void DeviceHelper::cancelTimers()
{
    m_timers.deleteAllTimers();
}

void DeviceHelper::stopTimers()
{
    m_timers.shutdown();
}

void DeviceHelper::setProtocolStack(CommsProtocolId protocol, std::shared_ptr<IProtocol> stack)
{
    std::shared_ptr<IProtocol> previous;
    {
        std::lock_guard guard(m_stacksMutex);
        // Any id other than PROTOCOL_BTLE selects the ANT slot. Passing null empties the slot.
        previous = std::exchange(protocol == PROTOCOL_BTLE ? m_btleStack : m_antStack, std::move(stack));
    }
    // A stack let go here is destroyed outside the lock (or by its last user).
}

void DeviceHelper::setProtocolStatus(CommsProtocolId protocol, bool enabled)
{
    (protocol == PROTOCOL_ANT ? m_antEnabled : m_btleEnabled).store(enabled);
}

std::shared_ptr<IANT> DeviceHelper::antStack() const
{
    std::lock_guard guard(m_stacksMutex);
    return std::dynamic_pointer_cast<IANT>(m_antStack);
}

std::shared_ptr<IBTLE> DeviceHelper::btleStack() const
{
    std::lock_guard guard(m_stacksMutex);
    return std::dynamic_pointer_cast<IBTLE>(m_btleStack);
}

const ProfileFactory& DeviceHelper::profileFactory() const
{
    const ProfileFactory* factory = m_profileFactory.load();
    // Looked up on each call, so null selects the standard factory.
    return factory != nullptr ? *factory : DevProfileFactory::standard();
}

void DeviceHelper::setMakerSecrets(const MakerSecrets& secrets)
{
    std::lock_guard guard(m_secretsMutex);
    m_makerSecrets = secrets;
}

MakerSecrets DeviceHelper::makerSecrets() const
{
    std::lock_guard guard(m_secretsMutex);
    return m_makerSecrets;
}

bool DeviceHelper::protocolStatus(CommsProtocolId protocol) const
{
    return (protocol == PROTOCOL_ANT ? m_antEnabled : m_btleEnabled).load();
}

} // namespace VXCommDeviceFramework
