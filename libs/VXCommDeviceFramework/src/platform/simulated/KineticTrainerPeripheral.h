#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include "TrainerModel.h"
#include "VirtualPeripheral.h"

namespace VXCommDeviceFramework {

/// A simulated Kinetic trainer on the vendor service e9410200-b434-446b-b5cc-36592fc4c724, its
/// traffic scrambled with the simulator's own test table and seed mask (`testCipherTable`,
/// `kTestSeedMask`), never the trainer's:
/// - power (...0201, notified every 500 ms): 18 bytes once descrambled, big-endian: 0x00,
///   target resistance, power W, roller period, calibration state, spin-down time (1/10000 s),
///   cadence rpm, speed km/h x 1000, the seed;
/// - control point (...0203, written without response): 0x00, the type, its 16-bit values, the
///   seed: 0 target power W, 2 basic resistance (percent x 655.35), 3 simulation (total mass kg,
///   rolling resistance 1/10000, wind coefficient 1/1000 kg/m, grade 0.01 %, wind speed
///   0.01 m/s, the last two signed). Anything else is counted as refused.
/// Power, speed and cadence come from a TrainerModel. Plus Device Information.
/// Thread contract: as VirtualPeripheral.
class KineticTrainerPeripheral final : public VirtualPeripheral {
public:
    static constexpr std::chrono::milliseconds kMeasurementPeriod{500};
    static constexpr std::uint8_t kTestSeedMask = 0x5A;

    /// The simulator's substitution table (a permutation of the 256 byte values).
    [[nodiscard]] static std::array<std::uint8_t, 256> testCipherTable();

    KineticTrainerPeripheral(Advertisement advertisement, const Information& information, std::uint32_t seed = 1);

    [[nodiscard]] TrainerModel::Mode mode() const;
    /// W; nothing outside ERG mode.
    [[nodiscard]] std::optional<double> targetPower() const;
    [[nodiscard]] TrainerModel::Road road() const;
    [[nodiscard]] double totalMass() const;
    /// The commands received, descrambled, in order.
    [[nodiscard]] std::vector<std::vector<std::uint8_t>> commands() const;
    [[nodiscard]] int refusedCommands() const;

protected:
    std::optional<std::vector<std::uint8_t>> measurement(const std::string& service, const std::string& characteristic,
                                                         Clock::time_point now) override;
    std::optional<WriteResult> handleWrite(const std::string& service, const std::string& characteristic,
                                           const std::vector<std::uint8_t>& bytes) override;

private:
    [[nodiscard]] bool apply(const std::vector<std::uint8_t>& plain);

    TrainerModel m_model; // the members below and the model are guarded by the peripheral's mutex
    std::minstd_rand m_seeds;
    std::vector<std::vector<std::uint8_t>> m_commands;
    int m_refused = 0;
};

} // namespace VXCommDeviceFramework
