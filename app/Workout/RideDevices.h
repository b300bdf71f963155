#pragma once

#include <optional>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Never.h"

namespace VexloWorkout {

/// Which kinds of source the connected devices offer, and the heart-rate source's value.
struct RideDeviceSet {
    bool powerConnected = false;
    bool cadenceConnected = false;
    bool heartRateConnected = false;
    /// The connected speed source reports speed, or else the connected power source does.
    bool speedAvailable = false;
    std::optional<float> heartRate;
    friend bool operator==(const RideDeviceSet&, const RideDeviceSet&) = default;
};

/// What a ride reads of the connected devices: their live values, the connected set, and the
/// speed to show (measured, or derived from power without a speed sensor). The per-workout
/// container implements it over the device manager. Publishers send the current value first.
/// Thread contract: main thread only; the publishers deliver on the main queue.
class RideDevices {
public:
    virtual ~RideDevices() = default;
    /// Watts of the connected power source; absent without one.
    [[nodiscard]] virtual Reactive::AnyPublisher<std::optional<float>, Reactive::Never> powerPublisher() const = 0;
    /// Revolutions a minute of the connected cadence source; absent without one.
    [[nodiscard]] virtual Reactive::AnyPublisher<std::optional<float>, Reactive::Never> cadencePublisher() const = 0;
    [[nodiscard]] virtual Reactive::AnyPublisher<RideDeviceSet, Reactive::Never> devicesPublisher() const = 0;
    [[nodiscard]] virtual RideDeviceSet devices() const = 0;
    /// Metres a second.
    [[nodiscard]] virtual Reactive::AnyPublisher<double, Reactive::Never> speedPublisher() const = 0;

protected:
    RideDevices() = default;
    RideDevices(const RideDevices&) = default;
    RideDevices& operator=(const RideDevices&) = default;
};

} // namespace VexloWorkout
