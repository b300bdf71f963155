#pragma once

#include <optional>

#include "SimulatedAntDevice.h"
#include "TrainerModel.h"

namespace VXCommDeviceFramework {

/// A virtual ANT+ FE-C trainer (device type 0x11) on a TrainerModel: broadcasts the general page
/// 16 and the trainer page 25 in turn, the capabilities page 54 and page 80 now and then; takes
/// pages 48 (basic resistance), 49 (target power: ERG), 50 (wind), 51 (grade and rolling
/// resistance) and 55 (weights), and answers page-70 requests for pages 54 and 80.
/// Thread contract: as SimulatedAntDevice.
class AntFecTrainer final : public SimulatedAntDevice {
public:
    explicit AntFecTrainer(int deviceNumber, std::uint32_t seed = 1);

    /// Copies of the model's state for tests and tools.
    [[nodiscard]] TrainerModel::Mode mode() const;
    [[nodiscard]] double targetPower() const;
    [[nodiscard]] double steadyPower() const;
    /// How many pages 49 it has taken.
    [[nodiscard]] int targetPowerPages() const;

private:
    Page page(Clock::time_point now, std::uint64_t count) override;
    void handle(const ANTMsg& msg) override;

    TrainerModel m_model; // the members below are guarded by the device's mutex
    std::optional<int> m_requested;
    std::uint8_t m_events = 0;
    std::uint16_t m_accumulatedPower = 0;
    int m_targetPages = 0;
    double m_riderKg = 75;
    double m_bikeKg = 10;
};

} // namespace VXCommDeviceFramework
