#pragma once

#include <cstdint>
#include <utility>

#include "CyclingPowerVendorTrainer.h"

namespace VXCommDeviceFramework {

/// A simulated Wahoo indoor bike: the Wahoo trainer's faces (Cycling Power with the vendor
/// control characteristic) plus the bike's own service a026ee0d-0a7d-4ab3-97fa-f1500f9feb8b:
/// - status (...e03a, notified when the rider shifts): flags 01 00 (gears valid), front gear,
///   rear gear (each from 0), number of front gears (2), number of rear gears (12);
/// - shifter (...e03c, notified when the rider presses controls): the 16-bit flags of the
///   controls pressed, then one state byte (0x80: active) per flag set, in bit order.
/// The rider's actions are test controls; the bike starts in gear 1/1.
/// Thread contract: as VirtualPeripheral.
class WahooBikePeripheral final : public CyclingPowerVendorTrainer {
public:
    static constexpr int kFrontGears = 2;
    static constexpr int kRearGears = 12;

    WahooBikePeripheral(Advertisement advertisement, const Information& information, std::uint32_t seed = 1);

    /// The rider selects gears `front` and `rear` (from 0, clamped to the bike's).
    void shiftTo(int front, int rear);
    /// The rider presses the controls of `flags` (one bit per control).
    void pressShifter(std::uint16_t flags);
    /// Front and rear gear selected, from 0.
    [[nodiscard]] std::pair<int, int> gears() const;

private:
    [[nodiscard]] std::vector<std::uint8_t> statusLocked() const;

    int m_front = 0; // guarded by the peripheral's mutex, as the member below
    int m_rear = 0;
};

} // namespace VXCommDeviceFramework
