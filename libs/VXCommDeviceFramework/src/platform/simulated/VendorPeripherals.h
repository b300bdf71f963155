#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "VirtualPeripheral.h"

namespace VXCommDeviceFramework {

/// Appends one simulated trainer or bike per maker that has a vendor protocol (identifiers and
/// names in SimulatedPeripheralIds); noise from `seed`.
void addVendorPeripherals(std::vector<std::shared_ptr<VirtualPeripheral>>& peripherals, std::uint32_t seed);

} // namespace VXCommDeviceFramework
