#pragma once

#include <cstdint>

#include "PoweredVendorTrainer.h"

namespace VXCommDeviceFramework {

/// A simulated Wattbike: power in Cycling Power, and the vendor service
/// b4cc1223-bc02-4cae-adb9-1217ad2860d1 with its command characteristic (...1225, written
/// without response) and its data characteristic (...1224, notified). Every frame starts with a
/// sequence number, 0x03 and a command code; the bike answers each command it knows on the data
/// characteristic with the same code: initialise (0x39), gear (0xB5, byte 4 = 1: set by the
/// application), ERG target (0xB9, then 0xBA with byte 6 = 1), slope (0xB7, float, most
/// significant byte first) and rider weight (0xBB, answered with 0xBC). Anything else is counted
/// as refused. The rider's own controls (a gear shifted, the target changed, the right button)
/// are notified with byte 4 or 6 = 0: changed on the bike.
/// Thread contract: as VirtualPeripheral.
class WattbikePeripheral final : public PoweredVendorTrainer {
public:
    WattbikePeripheral(Advertisement advertisement, const Information& information, std::uint32_t seed = 1);

    [[nodiscard]] int gear() const;
    /// The rider shifts to `gear` on the bike.
    void shiftOnBike(int gear);
    /// The rider sets an ERG target on the bike.
    void setTargetOnBike(int watts);
    /// The rider presses the right handlebar button (1: ERG on or off, 2: plus, 3 and 4: minus).
    void pressRightButton(int code);

protected:
    std::optional<WriteResult> handleWrite(const std::string& service, const std::string& characteristic,
                                           const std::vector<std::uint8_t>& bytes) override;

private:
    [[nodiscard]] bool apply(const std::vector<std::uint8_t>& bytes);
    void notify(std::vector<std::uint8_t> bytes);
    [[nodiscard]] std::vector<std::uint8_t> targetFrame(std::uint8_t sequence, int watts, bool onBike) const;

    int m_gear = 1;              // guarded by the peripheral's mutex
    std::uint8_t m_sequence = 0; // the bike's own frames
};

} // namespace VXCommDeviceFramework
