#pragma once

#include <memory>
#include <optional>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"
#include "Workout/RideDevices.h"
#include "Workout/TrainerControl.h"

namespace VexloConnDevice {
class DeviceManager;
class DeviceSet;
} // namespace VexloConnDevice

namespace VexloWorkout {

/// The ride's view of the device manager: the live values and connected kinds (`RideDevices`),
/// the trainer it steers (`TrainerControl`, looked up afresh from the connected power source at
/// each call), the speed to show and whether any device is reconnecting. The speed is the
/// speed sensor's while one is connected (a sensor that also gives power, a trainer, does not
/// count); without one it is worked out from the power source's watts for the rider's weight
/// plus the bike's, and a reading of 0 W or less gives 0 m/s.
/// Thread contract: main thread only; the publishers deliver where the manager publishes (main).
class RideDeviceManager final : public RideDevices, public TrainerControl {
public:
    /// `weightGrams` is the rider's weight; the bike adds `bikeWeightGrams`.
    RideDeviceManager(std::shared_ptr<VexloConnDevice::DeviceManager> manager, float weightGrams);

    // RideDevices
    [[nodiscard]] Reactive::AnyPublisher<std::optional<float>, Reactive::Never> powerPublisher() const override;
    [[nodiscard]] Reactive::AnyPublisher<std::optional<float>, Reactive::Never> cadencePublisher() const override;
    [[nodiscard]] Reactive::AnyPublisher<RideDeviceSet, Reactive::Never> devicesPublisher() const override;
    [[nodiscard]] RideDeviceSet devices() const override;
    /// Metres a second, sent for each device set that yields one.
    [[nodiscard]] Reactive::AnyPublisher<double, Reactive::Never> speedPublisher() const override;

    /// For each device set: whether any device is reconnecting (the connection banner's input).
    [[nodiscard]] Reactive::AnyPublisher<bool, Reactive::Never> reconnectingPublisher() const;

    // TrainerControl
    [[nodiscard]] std::optional<PowerSource> powerSource() const override;
    [[nodiscard]] bool supportsTargetPower() const override;
    [[nodiscard]] bool supportsBasicResistance() const override;
    [[nodiscard]] bool isControllable() const override;
    void setTargetPower(float watts) override;
    void setBasicResistance(float percent) override;

    /// The speed of one device set, as `speedPublisher` sends it; none when it yields nothing.
    [[nodiscard]] static std::optional<double> speedOf(const VexloConnDevice::DeviceSet& devices,
                                                       float totalWeightGrams);
    [[nodiscard]] static RideDeviceSet rideSetOf(const VexloConnDevice::DeviceSet& devices);

    static constexpr float bikeWeightGrams = 8000.0f;
    static constexpr float rollingFriction = 0.004f;
    static constexpr float draft = 1.0f;

private:
    std::shared_ptr<VexloConnDevice::DeviceManager> m_manager;
    float m_totalWeightGrams;
};

} // namespace VexloWorkout
