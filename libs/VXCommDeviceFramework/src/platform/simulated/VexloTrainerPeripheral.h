#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

#include "TrainerModel.h"
#include "VirtualPeripheral.h"
#include <VXCommDeviceFramework/MakerSecrets.h>

namespace VXCommDeviceFramework {

/// A simulated trainer of the maker's own, on the maker's service f03eee01-4910-473c-be46-
/// 960948c2f59c and its maintenance service beefee02-4910-473c-be46-960948c2f59c.
/// - Magnitude (...e006, notified every 500 ms): power W (16 bits), speed mm/s (16 bits),
///   cadence rpm (one byte).
/// - Status (...e004, notified): bit 4 set while the trainer still needs the user weight.
/// - Command (...e002, written with response): the FE-C control pages 48 to 51 and 55, each of
///   8 bytes, whose byte 1 must be the trainer's secret byte; the private command page (0xF1,
///   code), the guarded command page (0xF3, the 6-byte guard then 0x00) and the maximum-power
///   page (0xEF). Anything else is refused with ATT error 0x03.
/// - Maintenance command (...e002 of the maintenance service): a 16-bit command code; the trainer
///   notifies its status byte (bit 1: done) and, for code 0, the service version data.
/// Its secret byte and guard are the simulator's own test values (`testSecrets`), never a
/// maker's. Power, speed and cadence come from a TrainerModel. Plus Device Information.
/// Thread contract: as VirtualPeripheral.
class VexloTrainerPeripheral final : public VirtualPeripheral {
public:
    static constexpr std::chrono::milliseconds kMagnitudePeriod{500};

    /// The values the simulated trainers expect (the Kinetic trainer's cipher too); a facade on
    /// the simulated adapter uses them.
    [[nodiscard]] static MakerSecrets testSecrets();

    VexloTrainerPeripheral(Advertisement advertisement, const Information& information, std::uint32_t seed = 1);

    [[nodiscard]] TrainerModel::Mode mode() const;
    /// W; nothing outside ERG mode.
    [[nodiscard]] std::optional<double> targetPower() const;
    [[nodiscard]] TrainerModel::Road road() const;
    [[nodiscard]] double totalMass() const;
    /// The private command codes received, in order (243 for a guarded command).
    [[nodiscard]] std::vector<int> commands() const;
    /// W of the last maximum-power page.
    [[nodiscard]] std::optional<double> maxPower() const;
    [[nodiscard]] int refusedCommands() const;

protected:
    std::optional<std::vector<std::uint8_t>> measurement(const std::string& service, const std::string& characteristic,
                                                         Clock::time_point now) override;
    std::optional<WriteResult> handleWrite(const std::string& service, const std::string& characteristic,
                                           const std::vector<std::uint8_t>& bytes) override;

private:
    [[nodiscard]] bool apply(const std::vector<std::uint8_t>& bytes);
    [[nodiscard]] bool applyControl(const std::vector<std::uint8_t>& page);
    void maintenance(const std::vector<std::uint8_t>& bytes);

    MakerSecrets m_secrets;
    TrainerModel m_model; // the members below and the model are guarded by the peripheral's mutex
    bool m_needsWeight = true;
    std::vector<int> m_commands;
    std::optional<double> m_maxPower;
    int m_refused = 0;
};

} // namespace VXCommDeviceFramework
