#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "ISensorManager.h"
#include "Sensor.h"
#include <VXCommDeviceFramework/Clock.h>

namespace VXCommDeviceFramework {

class IVXCommDeviceDelegate;
class UserConfig;

/// Registry of every value stream of every device, and the fan-out of values to the client.
/// Thread contract: any thread; the list is appended and read under one lock; streams are never
/// removed while the registry lives.
class SensorManager final : public ISensorManager {
public:
    explicit SensorManager(std::shared_ptr<Clock> clock);
    ~SensorManager() override;

    /// Makes a stream for the device and type; the registry owns it.
    Sensor& createSensor(IDevice& device, CommsSensorType type);
    void sensorValueUpdated(int handle, CommsSensorType type, float value) override;
    [[nodiscard]] bool hasSensorType(CommsSensorType type) const;
    /// The first stream of that type, in creation order; NaN when there is none.
    [[nodiscard]] float getValue(CommsSensorType type) const;
    [[nodiscard]] float getValue(int handle, CommsSensorType type) const override;
    /// The first power stream of another device, or null.
    [[nodiscard]] Sensor* getOtherDevicePowerSensor(int handle) const;
    void enableRawValues(bool enabled) { m_rawValues.store(enabled); }
    [[nodiscard]] bool updateRawValues() const override { return m_rawValues.load(); }
    void setUserConfig(UserConfig* config) { m_config.store(config); }
    /// Not owned; null stops the reports.
    void setDelegate(IVXCommDeviceDelegate* delegate) { m_delegate.store(delegate); }

private:
    std::shared_ptr<Clock> m_clock;
    mutable std::mutex m_sensorsMutex;
    std::vector<std::unique_ptr<Sensor>> m_sensors;
    std::atomic<IVXCommDeviceDelegate*> m_delegate{nullptr};
    std::atomic<UserConfig*> m_config{nullptr};
    std::atomic<bool> m_rawValues{false};
};

} // namespace VXCommDeviceFramework
