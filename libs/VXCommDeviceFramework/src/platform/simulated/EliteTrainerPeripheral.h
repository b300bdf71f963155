#pragma once

#include <cstdint>
#include <optional>
#include <utility>

#include "PoweredVendorTrainer.h"

namespace VXCommDeviceFramework {

/// A simulated Elite trainer: power in Cycling Power, commands on the vendor service
/// 347b0001-7635-408b-8918-8ff3949ce592, both written without response:
/// - trainer brake (...0010): 00 + watts (16-bit) for ERG; 01 + level (0-200, 0.5 %) for
///   resistance; 02 + grade ((percent + 200) x 100, 16-bit), rolling resistance (5e-5), wind
///   coefficient (0.01 kg/m), wind speed (km/h + 127), drafting (0.01) for simulation;
/// - system weight (...0018): rider kg, bike kg.
/// A write of another length is refused.
/// Thread contract: as VirtualPeripheral.
class EliteTrainerPeripheral final : public PoweredVendorTrainer {
public:
    EliteTrainerPeripheral(Advertisement advertisement, const Information& information, std::uint32_t seed = 1);

    /// kg: rider and bike, as the last weights write set them.
    [[nodiscard]] std::optional<std::pair<int, int>> weights() const;

protected:
    std::optional<WriteResult> handleWrite(const std::string& service, const std::string& characteristic,
                                           const std::vector<std::uint8_t>& bytes) override;

private:
    [[nodiscard]] bool brake(const std::vector<std::uint8_t>& bytes);

    std::optional<std::pair<int, int>> m_weights; // guarded by the peripheral's mutex
};

} // namespace VXCommDeviceFramework
