#include "VendorPeripherals.h"

#include <string>

#include "CyclingPowerVendorTrainer.h"
#include "SimulatedPeripherals.h"

namespace VXCommDeviceFramework {

void addVendorPeripherals(std::vector<std::shared_ptr<VirtualPeripheral>>& peripherals, std::uint32_t seed)
{
    using Ids = SimulatedPeripheralIds;
    using Dialect = CyclingPowerVendorTrainer::Dialect;
    const std::string cyclingPower = VirtualPeripheral::uuid16(0x1818);
    peripherals.push_back(std::make_shared<CyclingPowerVendorTrainer>(
        Dialect::wahoo, VirtualPeripheral::Advertisement{Ids::wahoo, Ids::wahooName, -56, {cyclingPower}, {}},
        VirtualPeripheral::Information{"Wahoo Fitness", "KICKR CORE", "W40-5E1A", "4.2"}, seed + 11));
    peripherals.push_back(std::make_shared<CyclingPowerVendorTrainer>(
        Dialect::saris, VirtualPeripheral::Advertisement{Ids::saris, Ids::sarisName, -59, {cyclingPower}, {}},
        VirtualPeripheral::Information{"Saris", "H3", "H3-5E1A", "3.1"}, seed + 13));
}

} // namespace VXCommDeviceFramework
