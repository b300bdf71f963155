#pragma once

#include <atomic>
#include <map>
#include <memory>
#include <mutex>

#include <nlohmann/json_fwd.hpp>

#include "IProtocol.h"
#include "TimerManager.h"
#include <VXCommDeviceFramework/Clock.h>
#include <VXCommDeviceFramework/CommsTypes.h>
#include <VXCommDeviceFramework/VXCommDeviceOptions.h>

namespace VXCommDeviceFramework {

class IDeviceManager;
class IOsWrapper;
class IVXCommDeviceDelegate;

/// Holds the protocol stacks, starts and stops scanning on all of them at once with an optional
/// automatic stop, and gives each stack a turn on every worker pass.
/// Thread contract: the worker calls `run`, client threads the rest, the scan timer thread the
/// automatic stop. The stack map is guarded by one lock, held while a stack is called from here;
/// the devices share each stack, so a removed stack lives until their last call into it returns,
/// but it is shut down (its adapter stopped, no device reached again) as it is let go here.
/// The scan timer fields have a lock of their own.
class ProtocolManager {
public:
    ProtocolManager(std::shared_ptr<Clock> clock, ProtocolStackFactory makeStack);
    ~ProtocolManager();
    ProtocolManager(const ProtocolManager&) = delete;
    ProtocolManager& operator=(const ProtocolManager&) = delete;

    /// Takes the platform wrapper the stacks get their adapters from and remembers the device
    /// registry (once, before any protocol).
    void initOsWrapper(std::unique_ptr<IOsWrapper> wrapper, IDeviceManager& deviceManager);

    void addProtocol(CommsProtocolId protocol);
    void removeProtocol(CommsProtocolId protocol);
    [[nodiscard]] bool hasProtocol(CommsProtocolId protocol) const;
    [[nodiscard]] bool isProtocolAvailable(CommsProtocolId protocol) const;
    [[nodiscard]] bool isProtocolEnabled(CommsProtocolId protocol) const;
    void enableProtocol(CommsProtocolId protocol);
    void disableProtocol(CommsProtocolId protocol);

    /// Starts every stack's scan; with a timeout above 0 the scan stops by itself after it (a new
    /// start restarts the timeout). No enabled stack: PROTOCOL_EVENT_NONE_AVAILABLE.
    void startScan();
    void stopScan();
    [[nodiscard]] bool isScanning() const;
    /// Milliseconds; 0 or less: scans run until stopped. Used by the next `startScan`.
    void setScanningTimeout(int milliseconds) { m_scanningTimeout.store(milliseconds); }
    [[nodiscard]] CommsScanErrorCodes scanError(CommsProtocolId protocol) const;

    void run();
    /// Not owned; passed to every stack.
    void setDelegate(IVXCommDeviceDelegate* delegate);
    /// Hands a saved device record's "protocols" piece to the stacks, adding the ones missing.
    void addUserPreferences(const nlohmann::json& protocols);
    /// The scan timer thread, once a timed scan created it (for tests that synchronise with it;
    /// valid until the next `startScan`/`stopScan`).
    [[nodiscard]] TimerManager* scanTimerManager();

private:
    void addProtocolPrivate(CommsProtocolId protocol);
    void automaticStopScan(TimerId fired);
    void stopScanPrivate();
    template <class F>
    void forEachStack(F&& f) const;

    std::shared_ptr<Clock> m_clock;
    ProtocolStackFactory m_makeStack;
    std::unique_ptr<IOsWrapper> m_osWrapper;
    IDeviceManager* m_deviceManager = nullptr;
    std::atomic<IVXCommDeviceDelegate*> m_delegate{nullptr};
    std::atomic<int> m_scanningTimeout{0};

    mutable std::recursive_mutex m_protocolsMutex;
    std::map<CommsProtocolId, std::shared_ptr<IProtocol>> m_protocols; // shared with the devices

    std::mutex m_scanMutex; // guards the two members below
    TimerId m_scanTimer;
    std::unique_ptr<TimerManager> m_scanTimerManager;
};

} // namespace VXCommDeviceFramework
