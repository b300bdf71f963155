#pragma once

#include <cstdint>
#include <optional>

#include "PoweredVendorTrainer.h"

namespace VXCommDeviceFramework {

/// A simulated Technogym bike: power in Cycling Power, commands written with response to the
/// simulation characteristic 58094966-498c-470d-8051-37e617a13895 of the vendor service
/// a913bfc0-929e-11e5-b928-0002a5d5c51b: mode byte (0 ERG, 1 simulation, OR-ed with the presence
/// flags 0x08 mass, 0x10 wheel, 0x20 rolling, 0x40 wind coefficient, 0x80 wind speed), 0x01,
/// watts or grade (0.1 %, signed 16-bit), then the present fields in flag order. A command whose
/// length does not match its flags is refused with ATT error 0x03.
/// Thread contract: as VirtualPeripheral.
class TechnogymBikePeripheral final : public PoweredVendorTrainer {
public:
    TechnogymBikePeripheral(Advertisement advertisement, const Information& information, std::uint32_t seed = 1);

    /// m; nothing until set.
    [[nodiscard]] std::optional<double> wheelDiameter() const;

protected:
    std::optional<WriteResult> handleWrite(const std::string& service, const std::string& characteristic,
                                           const std::vector<std::uint8_t>& bytes) override;

private:
    [[nodiscard]] bool apply(const std::vector<std::uint8_t>& bytes);

    std::optional<double> m_wheel; // guarded by the peripheral's mutex
};

} // namespace VXCommDeviceFramework
