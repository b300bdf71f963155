/*
 * Translates the device manager's device sets into what a ride needs: presence flags, a speed, a
 * reconnecting flag and the abilities of the power source. The snapshot and the stream of ride
 * sets go through one static conversion, so the same device set reads alike in both. Apart from
 * the manager itself, the only state kept is the total weight, fixed at construction.
 */
#include "Workout/RideDeviceManager.h"

#include <cmath>
#include <utility>

#include "VexloConnDevice/DeviceManager.h"

namespace VexloWorkout {

using VexloConnDevice::DeviceSet;

// Both weights are in grams: a rider of 75000 with the bike's 8000 gives 83000.
RideDeviceManager::RideDeviceManager(std::shared_ptr<VexloConnDevice::DeviceManager> manager, float weightGrams)
    : m_manager(std::move(manager)), m_totalWeightGrams(weightGrams + bikeWeightGrams)
{}

Reactive::AnyPublisher<std::optional<float>, Reactive::Never> RideDeviceManager::powerPublisher() const
{
    return m_manager->powerPublisher();
}

Reactive::AnyPublisher<std::optional<float>, Reactive::Never> RideDeviceManager::cadencePublisher() const
{
    return m_manager->cadencePublisher();
}

Reactive::AnyPublisher<RideDeviceSet, Reactive::Never> RideDeviceManager::devicesPublisher() const
{
    return m_manager->devices().publisher().map([](const DeviceSet& set) { return rideSetOf(set); });
}

RideDeviceSet RideDeviceManager::devices() const
{
    return rideSetOf(m_manager->devices().get());
}

RideDeviceSet RideDeviceManager::rideSetOf(const DeviceSet& devices)
{
    // Each source is looked up once and may be null. A connected heart-rate source without a
    // reading yet gives `heartRateConnected` true with `heartRate` empty. A power source alone
    // makes speed available, since `speedOf` can work one out from it.
    const auto power = devices.powerConnected();
    const auto heartRate = devices.heartRateConnected();
    const auto speedometer = devices.speedoMeterConnected();
    return RideDeviceSet{.powerConnected = power != nullptr,
                         .cadenceConnected = devices.cadenceConnected() != nullptr,
                         .heartRateConnected = heartRate != nullptr,
                         .speedAvailable = speedometer != nullptr || power != nullptr,
                         .heartRate = heartRate ? heartRate->heartRate().get() : std::nullopt};
}

Reactive::AnyPublisher<double, Reactive::Never> RideDeviceManager::speedPublisher() const
{
    // The weight is captured by value and `speedOf` is static, so the stream holds no pointer to
    // this object. `compactMap` drops the sets that yield no speed, so subscribers receive nothing
    // for them.
    return m_manager->devices().publisher().compactMap(
        [weight = m_totalWeightGrams](const DeviceSet& set) { return speedOf(set, weight); });
}

std::optional<double> RideDeviceManager::speedOf(const DeviceSet& devices, float totalWeightGrams)
{
    // Once a speed source is connected, this branch settles the result: even without a usable
    // reading it does not fall back to the speed derived from power.
    if (const auto sensor = devices.speedoMeterConnected()) {
        // A trainer reports speed too, but its speed follows its own physics: only a sensor
        // without power is read; otherwise the last speed stays.
        if (sensor->hasPower()) {
            return std::nullopt;
        }
        const auto speed = sensor->speed().get();
        // A NaN or infinite reading counts as no reading, so it is not sent on.
        return speed && std::isfinite(*speed) ? std::optional<double>(*speed) : std::nullopt;
    }
    const auto source = devices.powerConnected();
    if (!source) {
        return std::nullopt;
    }
    // A missing reading counts as 0 W, and the negated comparison sends NaN the same way.
    // Returning 0.0 rather than nothing matters: an empty result would be dropped by
    // `speedPublisher`, and the last speed would stay after the rider stops pedalling.
    const float watts = source->power().get().value_or(0.0f);
    if (!(watts > 0.0f)) {
        return 0.0;
    }
    // The weight goes in as kilograms, 83000 g becoming 83.
    const auto speed = source->calculatedSpeed(totalWeightGrams / 1000.0f, rollingFriction, draft);
    return speed && std::isfinite(*speed) ? std::optional<double>(*speed) : std::nullopt;
}

Reactive::AnyPublisher<bool, Reactive::Never> RideDeviceManager::reconnectingPublisher() const
{
    // One reconnecting device is enough to give true.
    return m_manager->devices().publisher().map([](const DeviceSet& set) { return !set.allReconnecting().empty(); });
}

std::optional<TrainerControl::PowerSource> RideDeviceManager::powerSource() const
{
    const auto source = m_manager->devices().get().powerConnected();
    if (!source) {
        return std::nullopt;
    }
    // An empty result means no power source is connected; `other` means there is one, but its
    // category is not `TRAINER`.
    return source->category() == VexloConnDevice::CategoryDevice::TRAINER ? PowerSource::trainer : PowerSource::other;
}

bool RideDeviceManager::supportsTargetPower() const
{
    const auto source = m_manager->devices().get().powerConnected();
    // The null test must come first: it guards the dereference and makes the answer false when no
    // power source is connected. The two queries below rely on the same order.
    return source && m_manager->supportsConfigValueTargetPower(*source);
}

bool RideDeviceManager::supportsBasicResistance() const
{
    const auto source = m_manager->devices().get().powerConnected();
    return source && m_manager->supportsConfigValueBasicResistance(*source);
}

bool RideDeviceManager::isControllable() const
{
    const auto source = m_manager->devices().get().powerConnected();
    return source && m_manager->isControllable(source->deviceId());
}

void RideDeviceManager::setTargetPower(float watts)
{
    // The value is handed on unchanged, with no check of support or range here;
    // `supportsTargetPower` and `isControllable` are separate questions for the caller.
    m_manager->setConfigValueTargetPower(watts);
}

void RideDeviceManager::setBasicResistance(float percent)
{
    // As with target power, the percentage is passed on without a look at
    // `supportsBasicResistance`.
    m_manager->setConfigValueBasicResistance(percent);
}

} // namespace VexloWorkout
