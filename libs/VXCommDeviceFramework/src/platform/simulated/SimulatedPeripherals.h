#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "SimulatedCentral.h"
#include "VirtualPeripheral.h"
#include <VXCommDeviceFramework/Clock.h>
#include <VXCommDeviceFramework/SimulatedPeripheralIds.h>

namespace VXCommDeviceFramework {

class IBTLEAdapter;

/// The standard set: a heart-rate strap at 140 bpm (+-2), a speed/cadence sensor at 8.3 m/s
/// (+-0.2) and 90 rpm (+-2), a power meter at 200 W (+-10) and 90 rpm (+-2), a Fitness Machine
/// Service trainer, a Tacx trainer speaking FE-C over Bluetooth LE, and one trainer or bike per
/// maker speaking its vendor protocol (the trainers on a TrainerModel: free ride at 200 W until
/// told otherwise); noise from `seed`.
[[nodiscard]] std::vector<std::shared_ptr<VirtualPeripheral>> makeStandardPeripherals(std::uint32_t seed = 1);

/// A central holding the standard set, on `clock` (null: the steady clock).
[[nodiscard]] std::shared_ptr<SimulatedCentral> makeStandardCentral(std::shared_ptr<Clock> clock,
                                                                    std::uint32_t seed = 1);

/// The simulated Bluetooth LE adapter over a new standard central on `clock` (null: the steady
/// clock).
[[nodiscard]] std::unique_ptr<IBTLEAdapter> makeSimulatedBTLEAdapter(std::shared_ptr<Clock> clock = nullptr);

} // namespace VXCommDeviceFramework
