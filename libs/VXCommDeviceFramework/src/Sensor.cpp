/*
 * Turns one device's raw readings of one type into the value that is stored and reported to the
 * sensor manager. setValue() is the entry point: it converts or corrects the reading by type,
 * smooths it when an averaging window is set, stores it, then notifies. Wheel rate is reported as
 * speed, and power can be reported a second time in raw form. The sample buffer has its own mutex,
 * separate from the atomically stored value.
 */
#include "Sensor.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "ANTManufacturer.h"
#include "CommsLog.h"
#include "IDevice.h"
#include "ISensorManager.h"
#include "SensorManager.h"
#include "UserConfig.h"

namespace VXCommDeviceFramework {

namespace {
constexpr float kMaxCadence = 200.0F;
} // namespace

// Only power is averaged at first, over 3000 ms; a window of 0 turns averaging off.
Sensor::Sensor(CommsSensorType type, IDevice& device, ISensorManager& manager, std::shared_ptr<Clock> clock)
    : m_type(type), m_device(device), m_manager(manager), m_clock(std::move(clock)),
      m_averageWindow(type == SENSOR_POWER ? 3000 : 0)
{}

float Sensor::powerMagicMarvo(float v, float power, float userWeight, float slope)
{
    const float w = userWeight;
    const float s = std::clamp(slope, -9.0F, 9.0F);
    const float q = 59.46F - 0.187F * v + 1.912F * s - 2.509F * s * s - 0.036F * w + 0.536F * v * s +
                    0.134F * v * s * s - 0.118F * v * w - 0.062F * s * w + 0.019F * s * s * w;
    const float f = std::clamp((v - 6.9444447F) / 4.166667F, 0.0F, 1.0F);
    const float limit = 0.5F * std::fabs(power);
    // Limits the correction to half the measured power, so 40 W can move by at most 20 W.
    const float c = std::clamp(f * q, -limit, limit);
    return power + c;
}

void Sensor::setValue(float v)
{
    float value = v;
    UserConfig* config = m_config.load();
    switch (m_type) {
    case SENSOR_WHEEL_RATE:
        if (config != nullptr) {
            // Rate times circumference: 5 turns per second with a diameter of 0.7 give about 11.0.
            // Without a config the plain rate goes through.
            value = static_cast<float>(static_cast<double>(v) *
                                       static_cast<double>(config->getConfigValue(CONFIG_WHEEL_DIAMETER)) *
                                       std::numbers::pi);
        }
        break;
    case SENSOR_CADENCE:
        if (v > kMaxCadence) {
            // The reading is dropped entirely: neither stored nor reported. Exactly 200 still
            // passes.
            return;
        }
        break;
    case SENSOR_POWER:
        if (config != nullptr && m_device.manufacturer() == kMakerManufacturer &&
            config->mode() == CONTROL_MODE_SIMULATION) {
            const int handle = m_device.getHandler();
            const float speed = m_manager.getValue(handle, SENSOR_SPEED);
            const float weight = config->getConfigValue(CONFIG_USER_WEIGHT);
            const float slope = config->getConfigValue(CONFIG_SLOPE);
            const int model = m_device.modelNumber();
            // getValue() gives NaN when there is no speed stream, and then the measured power is
            // kept.
            if ((model == 22 || model == 24) && !std::isnan(speed)) {
                value = powerMagicMarvo(speed, v, weight, slope);
            }
            std::string otherId;
            float otherPower = 0.0F;
            // Needed only for the trace entry below; with another kind of manager the fields stay
            // empty and the value is unaffected.
            if (const auto* registry = dynamic_cast<const SensorManager*>(&m_manager)) {
                if (const Sensor* other = registry->getOtherDevicePowerSensor(handle)) {
                    otherId = other->device().getId();
                    otherPower = other->value();
                }
            }
            logTraceHere("{} received power: {} W, speed: {} m/s, weight: {} kg, slope: {}%, calculated "
                         "power: {} W. Powermeter {}: {} W",
                         m_device.getId(), v, speed, weight, slope, value, otherId, otherPower);
        }
        break;
    default:
        break;
    }
    if (m_averageWindow.load() > 0) {
        // Comes after the correction, so the average is built from corrected powers.
        value = calcWeightedAverage(value);
    }
    m_value.store(value);
    const int handle = m_device.getHandler();
    m_manager.sensorValueUpdated(handle, m_type == SENSOR_WHEEL_RATE ? SENSOR_SPEED : m_type, value);
    if (m_type == SENSOR_POWER && m_manager.updateRawValues()) {
        // Reports v as received, before correction and averaging.
        m_manager.sensorValueUpdated(handle, SENSOR_RAW_POWER, v);
    }
}

float Sensor::calcWeightedAverage(float x)
{
    std::lock_guard guard(m_samplesMutex);
    // A rise of more than 15% restarts the average so that it follows at once: after 100, a
    // reading of 120 gives 120, while 110 gives 105. Drops are smoothed.
    if (x > m_lastAverage * 1.15F) {
        m_samples.clear();
    }
    m_samples.emplace_back(m_clock->now(), x);
    const auto window = std::chrono::milliseconds{m_averageWindow.load()};
    float sum = 0.0F;
    std::size_t count = 0;
    for (auto it = m_samples.begin(); it != m_samples.end();) {
        if (it->first < m_clock->now() - window) {
            it = m_samples.erase(it);
        } else {
            sum += it->second;
            ++count;
            ++it;
        }
    }
    // A plain mean of the samples still inside the window; the zero check prevents a division by
    // zero when none is left.
    m_lastAverage = count == 0 ? 0.0F : sum / static_cast<float>(count);
    return m_lastAverage;
}

void Sensor::cleanSensorBuffer()
{
    std::lock_guard guard(m_samplesMutex);
    // m_lastAverage stays, but with the buffer empty the next average starts from the new sample
    // alone.
    m_samples.clear();
}

} // namespace VXCommDeviceFramework
