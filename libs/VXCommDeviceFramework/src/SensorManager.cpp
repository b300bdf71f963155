/*
 * Keeps the value streams in one list in creation order and answers lookups by scanning it under a
 * lock. New values take a separate path: a stream reports to the manager, which hands the value on
 * to the client's delegate without taking that lock. A new stream receives the clock and the
 * configuration the manager holds at that moment.
 */
#include "SensorManager.h"

#include <limits>

#include "CommsLog.h"
#include "IDevice.h"
#include <VXCommDeviceFramework/IVXCommDeviceDelegate.h>

namespace VXCommDeviceFramework {

SensorManager::SensorManager(std::shared_ptr<Clock> clock) : m_clock(std::move(clock)) {}

SensorManager::~SensorManager()
{
    std::lock_guard guard(m_sensorsMutex);
    logDebug("Sensors created: {}", m_sensors.size());
}

Sensor& SensorManager::createSensor(IDevice& device, CommsSensorType type)
{
    auto sensor = std::make_unique<Sensor>(type, device, *this, m_clock);
    // The pointer is copied once, so a configuration set on the manager later reaches only the
    // streams created after it.
    sensor->setUserConfig(m_config.load());
    std::lock_guard guard(m_sensorsMutex);
    m_sensors.push_back(std::move(sensor));
    // The reference survives growth of the vector, which moves the owning pointers and not the
    // streams themselves.
    return *m_sensors.back();
}

void SensorManager::sensorValueUpdated(int handle, CommsSensorType type, float value)
{
    // One load into a local serves both the test and the call, so a concurrent
    // `setDelegate(nullptr)` cannot turn the pointer null between them.
    if (auto* delegate = m_delegate.load()) {
        delegate->newValueCb(type, value, handle);
    }
}

bool SensorManager::hasSensorType(CommsSensorType type) const
{
    std::lock_guard guard(m_sensorsMutex);
    for (const auto& sensor : m_sensors) {
        if (sensor->type() == type) {
            return true;
        }
    }
    return false;
}

float SensorManager::getValue(CommsSensorType type) const
{
    std::lock_guard guard(m_sensorsMutex);
    for (const auto& sensor : m_sensors) {
        if (sensor->type() == type) {
            return sensor->value();
        }
    }
    return std::numeric_limits<float>::quiet_NaN();
}

float SensorManager::getValue(int handle, CommsSensorType type) const
{
    std::lock_guard guard(m_sensorsMutex);
    for (const auto& sensor : m_sensors) {
        if (sensor->type() == type && sensor->device().getHandler() == handle) {
            return sensor->value();
        }
    }
    return std::numeric_limits<float>::quiet_NaN();
}

Sensor* SensorManager::getOtherDevicePowerSensor(int handle) const
{
    std::lock_guard guard(m_sensorsMutex);
    for (const auto& sensor : m_sensors) {
        if (sensor->type() == SENSOR_POWER && sensor->device().getHandler() != handle) {
            return sensor.get();
        }
    }
    return nullptr;
}

} // namespace VXCommDeviceFramework
