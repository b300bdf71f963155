#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "PoweredVendorTrainer.h"

namespace VXCommDeviceFramework {

/// A simulated trainer steered through the vendor control characteristic a026e005 inside
/// Cycling Power (0x1818), in one of the two dialects trainers speak there. Power and cadence
/// go out in the standard Cycling Power Measurement (0x2a63, crank data), from a TrainerModel.
/// Commands (values unsigned 16-bit little-endian after the opcode):
/// - 0x42 ERG target (W); 0x46 grade ((percent/100 + 1) x 32768); 0x47 wind speed (m/s x 1000 +
///   32768); 0x48 wheel circumference (0.1 mm);
/// - Wahoo: every command is 8 bytes; 0x43 simulation parameters (total mass 0.01 kg, rolling
///   resistance 1/10000, wind resistance 1/1000 kg/m) takes the trainer out of ERG. Response
///   notified on the characteristic: 01, opcode, 00, status (0 done, 0x81 refused). The
///   characteristic is also listed in the vendor service a026ee01, as these trainers show it.
/// - Saris: each command only as long as its values; 0x43 user configuration (same three values)
///   keeps the mode; 0x45 rolling resistance. Response: 01, opcode, status (0 done, 0x01
///   refused); a grade before any user configuration is answered 01 43 40 (user config needed).
/// Thread contract: as VirtualPeripheral.
class CyclingPowerVendorTrainer : public PoweredVendorTrainer {
public:
    enum class Dialect { wahoo, saris };

    CyclingPowerVendorTrainer(Dialect dialect, Advertisement advertisement, const Information& information,
                              std::uint32_t seed = 1);

    /// m; nothing until set.
    [[nodiscard]] std::optional<double> wheelCircumference() const;

protected:
    std::optional<WriteResult> handleWrite(const std::string& service, const std::string& characteristic,
                                           const std::vector<std::uint8_t>& bytes) override;

private:
    /// Applies one command; its status byte (0 done).
    std::uint8_t apply(const std::vector<std::uint8_t>& bytes);
    [[nodiscard]] bool validLength(std::uint8_t opcode, std::size_t length) const;

    Dialect m_dialect;
    std::optional<double> m_wheel; // guarded by the peripheral's mutex, as the member below
    bool m_userConfigured = false;
};

} // namespace VXCommDeviceFramework
