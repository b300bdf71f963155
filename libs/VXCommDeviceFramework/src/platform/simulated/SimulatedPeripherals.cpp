/*
 * Builds the simulated Bluetooth LE world in three layers, each calling the one before it. The
 * peripheral list is made first, then moved into a new central, and the adapter is wrapped around
 * that central. The clock is handed down to the central alone, while the seed reaches the
 * peripherals' value sources. The adapter factory passes no seed, so it uses the declared default
 * of 1.
 */
#include "SimulatedPeripherals.h"

#include <utility>

#include "FitnessMachineTrainer.h"
#include "HeartRateStrap.h"
#include "PowerMeter.h"
#include "SimulatedBTLEAdapter.h"
#include "SpeedCadenceSensor.h"
#include "TacxTrainerPeripheral.h"
#include "VendorPeripherals.h"

namespace VXCommDeviceFramework {

std::vector<std::shared_ptr<VirtualPeripheral>> makeStandardPeripherals(std::uint32_t seed)
{
    using Ids = SimulatedPeripheralIds;
    // Covers peripherals whose advertised service has a 16-bit number. The model byte is the low
    // byte of that number, so 0x180d gives 0x0d.
    const auto advertisement = [](const char* id, const char* name, int rssi, std::uint16_t service) {
        // Manufacturer data: a company identifier reserved for tests (0xffff) and a model byte.
        return VirtualPeripheral::Advertisement{id,
                                                name,
                                                rssi,
                                                {VirtualPeripheral::uuid16(service)},
                                                {0xff, 0xff, static_cast<std::uint8_t>(service & 0xff)}};
    };
    std::vector<std::shared_ptr<VirtualPeripheral>> peripherals;
    // Each value source gets its own offset from the seed, so equal seeds repeat a run while the
    // sources do not share one seed. With seed 1, heart rate uses 1, speed 2 and cadence 3.
    peripherals.push_back(std::make_shared<HeartRateStrap>(
        advertisement(Ids::heartRate, Ids::heartRateName, -52, 0x180d),
        VirtualPeripheral::Information{"Simulated Sensors", "HRM-1", "HR-0001", "1.0.0"},
        ValueProfile::steady(140, 2, seed)));
    peripherals.push_back(std::make_shared<SpeedCadenceSensor>(
        advertisement(Ids::speedCadence, Ids::speedCadenceName, -64, 0x1816),
        VirtualPeripheral::Information{"Simulated Sensors", "CSC-1", "CSC-0001", "1.0.0"},
        ValueProfile::steady(8.3, 0.2, seed + 1), ValueProfile::steady(90, 2, seed + 2)));
    peripherals.push_back(
        std::make_shared<PowerMeter>(advertisement(Ids::power, Ids::powerName, -58, 0x1818),
                                     VirtualPeripheral::Information{"Simulated Sensors", "PM-1", "PM-0001", "1.0.0"},
                                     ValueProfile::steady(200, 10, seed + 3), ValueProfile::steady(90, 2, seed + 4)));
    peripherals.push_back(std::make_shared<FitnessMachineTrainer>(
        advertisement(Ids::fitnessMachine, Ids::fitnessMachineName, -55, 0x1826),
        VirtualPeripheral::Information{"Simulated Sensors", "FTMS-1", "FTMS-0001", "1.0.0"}, seed + 5));
    // Written out in full because the helper above takes only a 16-bit service number, and this
    // service is advertised by a 128-bit UUID.
    peripherals.push_back(std::make_shared<TacxTrainerPeripheral>(
        VirtualPeripheral::Advertisement{
            Ids::tacx, Ids::tacxName, -57, {"{6e40fec1-b5a3-f393-e0a9-e50e24dcca9e}"}, {0xff, 0xff, 0xc1}},
        VirtualPeripheral::Information{"Tacx", "Neo 2T", "T2875-5E1A", "5.3"}, 0x5E1A0005U, seed + 7));
    addVendorPeripherals(peripherals, seed);
    return peripherals;
}

std::shared_ptr<SimulatedCentral> makeStandardCentral(std::shared_ptr<Clock> clock, std::uint32_t seed)
{
    auto central = SimulatedCentral::create(std::move(clock));
    // The list is a temporary that lives until the loop ends, so its pointers can be moved out.
    for (auto& peripheral : makeStandardPeripherals(seed)) {
        central->addPeripheral(std::move(peripheral));
    }
    return central;
}

std::unique_ptr<IBTLEAdapter> makeSimulatedBTLEAdapter(std::shared_ptr<Clock> clock)
{
    return std::make_unique<SimulatedBTLEAdapter>(makeStandardCentral(std::move(clock)));
}

} // namespace VXCommDeviceFramework
