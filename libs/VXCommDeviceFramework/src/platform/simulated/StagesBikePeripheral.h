#pragma once

#include <cstdint>

#include "PoweredVendorTrainer.h"

namespace VXCommDeviceFramework {

/// A simulated Stages bike: power in Cycling Power, a configuration service
/// (0c46beaf-9c22-48ff-ae0e-c6eae1a2f4e5: requests written without response to ...beb1, replies
/// notified on ...beb0) and an input service (0c46be5f-...: button states notified on ...be60,
/// analog triggers on ...be61). Each 4-byte request (opcode, option, value, 0) is answered with
/// its reply: zero reset (6), batteries (7), power events (8), gear (12), firmware (13) and bike
/// status (14); the 6-byte weights command (3, 1) sets the rider's and the bike's weights and is
/// answered with the weights reply (3, 0). Anything else gets the error reply (0xFE). The bike
/// does not take resistance commands: it rides free at 200 W.
/// Thread contract: as VirtualPeripheral.
class StagesBikePeripheral final : public PoweredVendorTrainer {
public:
    StagesBikePeripheral(Advertisement advertisement, const Information& information, std::uint32_t seed = 1);

    /// The rider presses, then lets go of, the buttons of `mask` (L1 0x1 ... D2 0x2000).
    void pressButtons(std::uint16_t mask);
    void releaseButtons(std::uint16_t mask);
    /// The rider shifts to rear gear `rear` (from 0); notified as a gear reply.
    void shiftOnBike(int rear);
    [[nodiscard]] int rearGear() const;

protected:
    std::optional<WriteResult> handleWrite(const std::string& service, const std::string& characteristic,
                                           const std::vector<std::uint8_t>& bytes) override;

private:
    [[nodiscard]] std::vector<std::uint8_t> reply(const std::vector<std::uint8_t>& request);
    [[nodiscard]] std::vector<std::uint8_t> gearReply() const;

    int m_rear = 4; // guarded by the peripheral's mutex
};

} // namespace VXCommDeviceFramework
