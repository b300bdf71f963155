/*
 * Owns the set of protocol stacks and fans scan, run and delegate calls out to them. A stack is
 * built by the factory, initialised, stored in the map and then shared with the device registry;
 * removal goes the other way and ends with a shutdown. A timed scan adds a TimerManager whose
 * thread calls back into automaticStopScan(). The stack map and the scan timer have separate locks
 * that are not nested here, and anything that joins a thread is done after the lock is released.
 * initOsWrapper() must come before the first protocol is added, otherwise adding does nothing.
 */
#include "ProtocolManager.h"

#include <nlohmann/json.hpp>

#include "CommsLog.h"
#include "IDeviceManager.h"
#include "IOsWrapper.h"
#include <VXCommDeviceFramework/IVXCommDeviceDelegate.h>

namespace VXCommDeviceFramework {

ProtocolManager::ProtocolManager(std::shared_ptr<Clock> clock, ProtocolStackFactory makeStack)
    : m_clock(std::move(clock)), m_makeStack(std::move(makeStack))
{}

// Tears down in dependency order: scan timer, device references, stacks, and last the platform
// wrapper that the stacks were built with.
ProtocolManager::~ProtocolManager()
{
    std::unique_ptr<TimerManager> scanTimers;
    {
        std::lock_guard guard(m_scanMutex);
        // Moved out under the lock but destroyed outside it, because a timer action in progress
        // needs m_scanMutex to finish and the join waits for that action.
        scanTimers = std::move(m_scanTimerManager);
    }
    scanTimers.reset(); // joins the scan timer thread before any stack goes
    std::map<CommsProtocolId, std::shared_ptr<IProtocol>> stacks;
    {
        std::lock_guard guard(m_protocolsMutex);
        // Emptying the map first means a late query finds no protocol rather than a stack being
        // shut down.
        stacks.swap(m_protocols);
    }
    for (auto& [protocol, stack] : stacks) {
        // The devices let go first; a device's call in progress may keep the stack a little
        // longer, so it is shut down here, before the registry and its devices go.
        if (m_deviceManager != nullptr) {
            m_deviceManager->setProtocolStack(protocol, nullptr);
        }
        stack->shutdown();
        stack.reset();
    }
    m_osWrapper.reset();
}

// Runs f on each stack with the map lock held. The lock is recursive, so a callback arriving on
// the same thread can still query this manager, while other threads wait.
template <class F>
void ProtocolManager::forEachStack(F&& f) const
{
    std::lock_guard guard(m_protocolsMutex);
    for (const auto& [protocol, stack] : m_protocols) {
        f(*stack);
    }
}

void ProtocolManager::initOsWrapper(std::unique_ptr<IOsWrapper> wrapper, IDeviceManager& deviceManager)
{
    m_osWrapper = std::move(wrapper);
    // Kept as a bare pointer and used again in the destructor, so the registry must outlive this
    // object.
    m_deviceManager = &deviceManager;
}

void ProtocolManager::addProtocol(CommsProtocolId protocol)
{
    // This check only avoids a misleading log entry; addProtocolPrivate() repeats it under the
    // lock it keeps while adding.
    if (hasProtocol(protocol)) {
        return;
    }
    logInfo("Adding protocol {}", protocol == PROTOCOL_ANT ? "ANT" : "BTLE");
    addProtocolPrivate(protocol);
}

// Adds a stack without logging and quietly does nothing for an unknown protocol, a missing
// factory, wrapper or registry, or one already present.
void ProtocolManager::addProtocolPrivate(CommsProtocolId protocol)
{
    if ((protocol != PROTOCOL_ANT && protocol != PROTOCOL_BTLE) || !m_makeStack || !m_osWrapper ||
        m_deviceManager == nullptr) {
        return;
    }
    // Held through creation and registration, so two threads adding the same protocol cannot build
    // two stacks.
    std::lock_guard guard(m_protocolsMutex);
    if (m_protocols.contains(protocol)) {
        return;
    }
    std::shared_ptr<IProtocol> stack = m_makeStack(protocol, *m_osWrapper, *m_deviceManager);
    if (!stack) {
        return;
    }
    // The delegate goes in before init() so that events raised during initialisation can reach it.
    stack->setEventDelegate(m_delegate.load());
    stack->init();
    m_protocols.emplace(protocol, stack);
    // The map keeps its own reference, so the registry and the map share ownership from here on.
    m_deviceManager->setProtocolStack(protocol, std::move(stack));
}

void ProtocolManager::removeProtocol(CommsProtocolId protocol)
{
    std::shared_ptr<IProtocol> removed;
    {
        std::lock_guard guard(m_protocolsMutex);
        const auto found = m_protocols.find(protocol);
        if (found == m_protocols.end()) {
            return;
        }
        logWarning("Removing protocol {}", found->second->name());
        if (m_deviceManager != nullptr) {
            // The devices let go before the shutdown, so no new device call starts on a stack that
            // is closing.
            m_deviceManager->setProtocolStack(protocol, nullptr);
        }
        // Takes over the map's reference so that the stack outlives the erase and can be shut down
        // after the lock is gone.
        removed = std::move(found->second);
        m_protocols.erase(found);
    }
    // Outside the lock: the adapter's thread, which the shutdown waits for, may be inside a
    // client callback that asks this manager something.
    removed->shutdown();
}

bool ProtocolManager::hasProtocol(CommsProtocolId protocol) const
{
    std::lock_guard guard(m_protocolsMutex);
    return m_protocols.contains(protocol);
}

bool ProtocolManager::isProtocolAvailable(CommsProtocolId protocol) const
{
    std::lock_guard guard(m_protocolsMutex);
    const auto found = m_protocols.find(protocol);
    // A protocol that was not added reads as unavailable; isProtocolEnabled() answers in the same
    // way.
    return found != m_protocols.end() && found->second->isAvailable();
}

bool ProtocolManager::isProtocolEnabled(CommsProtocolId protocol) const
{
    std::lock_guard guard(m_protocolsMutex);
    const auto found = m_protocols.find(protocol);
    return found != m_protocols.end() && found->second->isEnabled();
}

void ProtocolManager::enableProtocol(CommsProtocolId protocol)
{
    std::lock_guard guard(m_protocolsMutex);
    if (const auto found = m_protocols.find(protocol); found != m_protocols.end()) {
        found->second->enable();
    }
}

void ProtocolManager::disableProtocol(CommsProtocolId protocol)
{
    std::lock_guard guard(m_protocolsMutex);
    if (const auto found = m_protocols.find(protocol); found != m_protocols.end()) {
        found->second->disable();
    }
}

void ProtocolManager::startScan()
{
    // Read once, so a concurrent setScanningTimeout() cannot make the log, the timer and the
    // cleanup below disagree.
    const int timeout = m_scanningTimeout.load();
    bool ready = false;
    forEachStack([&](IProtocol& stack) {
        if (stack.isEnabled()) {
            if (timeout > 0) {
                logDebug("Starting scan for {} ms... {}", timeout, stack.name());
            } else {
                logDebug("Starting scan... {}", stack.name());
            }
            ready = true;
        }
        // Called on disabled stacks too; only enabled ones count towards ready.
        stack.startScan();
    });

    std::unique_ptr<TimerManager> retired; // destroyed (joined) outside the lock
    {
        std::lock_guard guard(m_scanMutex);
        if (m_scanTimerManager && m_scanTimer.isValid()) {
            // Cancels the pending stop of the previous scan, which would otherwise cut the new one
            // short.
            m_scanTimerManager->deleteTimer(m_scanTimer);
            m_scanTimer = {};
            if (timeout <= 0) {
                // An untimed scan needs no timer thread. With a timeout, the existing manager is
                // reused below.
                retired = std::move(m_scanTimerManager);
            }
        }
        if (ready && timeout > 0) {
            if (!m_scanTimerManager) {
                m_scanTimerManager = std::make_unique<TimerManager>(m_clock);
            }
            // The action learns its own id (set below, under this lock, before it can read it),
            // so the stop of an earlier scan never clears the pending stop of a later one.
            auto self = std::make_shared<TimerId>();
            m_scanTimer = m_scanTimerManager->addTimer(std::chrono::milliseconds{timeout}, [this, timeout, self] {
                TimerId fired;
                {
                    std::lock_guard inner(m_scanMutex);
                    fired = *self;
                }
                logDebug("Stopping scan automatically after {} ms", timeout);
                automaticStopScan(fired);
            });
            *self = m_scanTimer;
        }
    }
    // Joins the old timer thread here because its action may be waiting for m_scanMutex.
    retired.reset();

    if (!ready) {
        logInfo("No protocol ready to start scanning");
        // No lock is held at this point, so the delegate may call back into the manager.
        if (auto* delegate = m_delegate.load()) {
            delegate->protocolEventCb(PROTOCOL_EVENT_NONE_AVAILABLE, PROTOCOL_DUMMY);
        }
    }
}

// Runs on the scan timer thread, so it must leave the TimerManager alive: destroying it here would
// make the thread join itself.
void ProtocolManager::automaticStopScan(TimerId fired)
{
    forEachStack([](IProtocol& stack) { stack.stopScan(); });
    std::lock_guard guard(m_scanMutex);
    // If timer 1 fires while startScan() installs timer 2, the ids differ and timer 2 stays
    // pending.
    if (m_scanTimer == fired) {
        m_scanTimer = {};
    }
}

// Cancels the automatic stop before stopping the stacks. The timer manager goes as well if a stop
// was pending, and the next timed scan makes a new one.
void ProtocolManager::stopScan()
{
    logDebug("Stopping scan manually");
    std::unique_ptr<TimerManager> retired;
    {
        std::lock_guard guard(m_scanMutex);
        if (m_scanTimerManager && m_scanTimer.isValid()) {
            m_scanTimerManager->deleteTimer(m_scanTimer);
            retired = std::move(m_scanTimerManager);
        }
    }
    retired.reset();
    stopScanPrivate();
}

void ProtocolManager::stopScanPrivate()
{
    forEachStack([](IProtocol& stack) { stack.stopScan(); });
    std::lock_guard guard(m_scanMutex);
    m_scanTimer = {};
}

bool ProtocolManager::isScanning() const
{
    bool scanning = false;
    // Once one stack reports scanning, the rest are not asked.
    forEachStack([&](IProtocol& stack) { scanning = scanning || stack.isScanning(); });
    return scanning;
}

CommsScanErrorCodes ProtocolManager::scanError(CommsProtocolId protocol) const
{
    std::lock_guard guard(m_protocolsMutex);
    const auto found = m_protocols.find(protocol);
    return found == m_protocols.end() ? SCAN_ERROR_NO_PROTOCOL : found->second->scanError();
}

void ProtocolManager::run()
{
    // The map lock is held for the whole pass, so adding or removing a protocol waits until each
    // stack has had its turn.
    forEachStack([](IProtocol& stack) { stack.run(); });
}

void ProtocolManager::setDelegate(IVXCommDeviceDelegate* delegate)
{
    // Stored before the loop: a stack being added meanwhile either loads the new pointer or is
    // already in the map when the loop runs.
    m_delegate.store(delegate);
    forEachStack([delegate](IProtocol& stack) { stack.setEventDelegate(delegate); });
}

void ProtocolManager::addUserPreferences(const nlohmann::json& protocols)
{
    if (!protocols.is_object()) {
        return;
    }
    const auto addAndHand = [this](CommsProtocolId protocol, const nlohmann::json& piece) {
        // Does nothing when the stack exists. The lookup below is still needed, as creation may
        // have failed.
        addProtocolPrivate(protocol);
        std::lock_guard guard(m_protocolsMutex);
        if (const auto found = m_protocols.find(protocol); found != m_protocols.end()) {
            found->second->addUserPreferences(piece);
        }
    };
    // A JSON null counts as absent and does not create a stack.
    if (const auto ant = protocols.find("ANT"); ant != protocols.end() && !ant->is_null()) {
        addAndHand(PROTOCOL_ANT, *ant);
    }
    if (const auto btle = protocols.find("BTLE"); btle != protocols.end() && !btle->is_null()) {
        addAndHand(PROTOCOL_BTLE, *btle);
    }
}

} // namespace VXCommDeviceFramework

namespace VXCommDeviceFramework {

TimerManager* ProtocolManager::scanTimerManager()
{
    std::lock_guard guard(m_scanMutex);
    // The pointer is null until a timed scan has created the manager, and again after it is
    // retired.
    return m_scanTimerManager.get();
}

} // namespace VXCommDeviceFramework
