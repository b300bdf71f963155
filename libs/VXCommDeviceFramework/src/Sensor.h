#pragma once

#include <atomic>
#include <deque>
#include <memory>
#include <mutex>
#include <utility>

#include <VXCommDeviceFramework/Clock.h>
#include <VXCommDeviceFramework/CommsTypes.h>

namespace VXCommDeviceFramework {

class IDevice;
class ISensorManager;
class UserConfig;

/// One value stream of one device: filters, converts and averages the values a profile
/// reports, then reports them to the sensor registry.
/// Thread contract: `setValue` on the receiving thread; streams of different devices run in
/// parallel; the average is guarded by its own lock.
class Sensor {
public:
    Sensor(CommsSensorType type, IDevice& device, ISensorManager& manager, std::shared_ptr<Clock> clock);

    [[nodiscard]] CommsSensorType type() const { return m_type; }
    [[nodiscard]] IDevice& device() const { return m_device; }
    /// The last value after filtering, conversion and averaging.
    [[nodiscard]] float value() const { return m_value.load(); }

    void setUserConfig(UserConfig* config) { m_config.store(config); }
    /// Filters (cadence above 200 rpm dropped), converts (wheel rev/s to m/s), corrects, averages
    /// and reports one value.
    void setValue(float value);
    /// Time-window average in which a jump of more than 15 % above the last average restarts the
    /// window, so rises show at once and falls are smoothed.
    float calcWeightedAverage(float value);
    /// Restarts the average (a new target power was set).
    void cleanSensorBuffer();
    /// Averaging window in milliseconds; 0 turns averaging off.
    void useSensorMean(int milliseconds) { m_averageWindow.store(milliseconds); }

    /// Power correction of the maker's magnetic trainers in simulation mode.
    [[nodiscard]] static float powerMagicMarvo(float speed, float power, float userWeight, float slope);

private:
    CommsSensorType m_type;
    IDevice& m_device;
    ISensorManager& m_manager;
    std::shared_ptr<Clock> m_clock;
    std::atomic<UserConfig*> m_config{nullptr};
    std::atomic<float> m_value{0.0F};
    std::atomic<int> m_averageWindow;
    std::mutex m_samplesMutex;
    std::deque<std::pair<Clock::time_point, float>> m_samples;
    float m_lastAverage = 0.0F;
};

} // namespace VXCommDeviceFramework
