#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>

#include "TimerManager.h"
#include <VXCommDeviceFramework/CommsTypes.h>
#include <VXCommDeviceFramework/MakerSecrets.h>

namespace VXCommDeviceFramework {

class Device;
class IANT;
class IBTLE;
class IProtocol;
class ProfileFactory;
class IVXCommDeviceDelegate;
class SensorManager;
class UserConfig;

/// What every device uses to reach the event delegate, the device timer thread, the configuration
/// store, the sensor registry and the protocol stacks. Owned by the device registry.
/// Thread contract: any thread; every shared field is atomic or guarded by its own lock.
class DeviceHelper {
public:
    explicit DeviceHelper(std::shared_ptr<Clock> clock);
    ~DeviceHelper();
    DeviceHelper(const DeviceHelper&) = delete;
    DeviceHelper& operator=(const DeviceHelper&) = delete;

    /// Sends the event with the device's handle, name, global id and category; nothing without a delegate.
    void notifyDeviceEvent(Device& device, CommsDeviceEvents event);

    TimerId addTimer(std::chrono::milliseconds delay, TimerManager::Action action);
    void cancelTimer(TimerId id);
    void cancelTimers();
    /// Stops the device timer thread for good (no action runs afterwards).
    void stopTimers();
    [[nodiscard]] TimerManager& getTimerManager() { return m_timers; }
    [[nodiscard]] const std::shared_ptr<Clock>& clock() const { return m_clock; }

    /// Shares a stack with the devices; a stack removed meanwhile lives until its last user returns.
    void setProtocolStack(CommsProtocolId protocol, std::shared_ptr<IProtocol> stack);
    /// The ANT and Bluetooth LE stacks as devices use them (null when absent or of another kind).
    [[nodiscard]] std::shared_ptr<IANT> antStack() const;
    [[nodiscard]] std::shared_ptr<IBTLE> btleStack() const;
    void setProtocolStatus(CommsProtocolId protocol, bool enabled);
    [[nodiscard]] bool protocolStatus(CommsProtocolId protocol) const;

    void setDelegate(IVXCommDeviceDelegate* delegate) { m_delegate.store(delegate); }
    void setUserConfig(UserConfig* config) { m_userConfig.store(config); }
    [[nodiscard]] UserConfig* userConfig() const { return m_userConfig.load(); }
    void setSensorManager(SensorManager* sensors) { m_sensorManager.store(sensors); }
    [[nodiscard]] SensorManager* sensorManager() const { return m_sensorManager.load(); }
    /// Seconds between link-quality reports.
    void setSignalQualityMeasurePeriod(int seconds) { m_measurePeriod.store(seconds); }
    [[nodiscard]] int signalQualityPeriod() const { return m_measurePeriod.load(); }
    /// Where devices get their profiles; null: the library's own factory. Not owned; set before
    /// devices exist.
    void setProfileFactory(const ProfileFactory* factory) { m_profileFactory.store(factory); }
    [[nodiscard]] const ProfileFactory& profileFactory() const;
    void setMakerSecrets(const MakerSecrets& secrets);
    [[nodiscard]] MakerSecrets makerSecrets() const;

private:
    std::shared_ptr<Clock> m_clock;
    std::atomic<IVXCommDeviceDelegate*> m_delegate{nullptr};
    std::atomic<UserConfig*> m_userConfig{nullptr};
    std::atomic<SensorManager*> m_sensorManager{nullptr};
    mutable std::mutex m_stacksMutex; // guards the two stacks; never held while one is called
    std::shared_ptr<IProtocol> m_antStack;
    std::shared_ptr<IProtocol> m_btleStack;
    std::atomic<bool> m_antEnabled{false};
    std::atomic<bool> m_btleEnabled{false};
    std::atomic<int> m_measurePeriod{60};
    std::atomic<const ProfileFactory*> m_profileFactory{nullptr};
    mutable std::mutex m_secretsMutex;
    MakerSecrets m_makerSecrets;
    TimerManager m_timers; // the device timer thread
};

} // namespace VXCommDeviceFramework
