#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "SimulatedAntDevice.h"
#include "TrainerModel.h"

namespace VXCommDeviceFramework {

/// A virtual Corsa trainer of the maker's (ANT device type 0x28) on the maker's private network
/// (RF 40, the radio's test key of that network): broadcasts its own pages in turn, values
/// big-endian in bytes 4-5: 7 power (0.1 W), 2 speed (0.1 km/h), 4 cadence (byte 4), now and then
/// 80 (manufacturer 67, model 17) and 16 (firmware "0215"). Takes the Corsa command pages (type,
/// the 3-byte guard of the simulator's test values, then the value): 3 total weight kg, 4 grade
/// (sign byte, then 0.01 %), 5 rolling resistance (x 1000), 6 wind speed (sign byte, then km/h),
/// 7 drafting factor (x 1000); a page with another guard is refused. Values come from a
/// TrainerModel (free ride until told otherwise).
/// Thread contract: as SimulatedAntDevice.
class AntCorsaTrainer final : public SimulatedAntDevice {
public:
    static constexpr int kDeviceType = 0x28;
    static constexpr int kManufacturer = 67;
    static constexpr int kModel = 17;

    explicit AntCorsaTrainer(int deviceNumber, std::uint32_t seed = 1);

    [[nodiscard]] TrainerModel::Road road() const;
    [[nodiscard]] double totalMass() const;
    /// The command pages taken, as received, in order.
    [[nodiscard]] std::vector<Page> commands() const;
    [[nodiscard]] int refusedCommands() const;

private:
    Page page(Clock::time_point now, std::uint64_t count) override;
    void handle(const ANTMsg& msg) override;

    std::array<std::uint8_t, 3> m_guard;
    TrainerModel m_model; // the members below are guarded by the device's mutex
    std::vector<Page> m_commands;
    int m_refused = 0;
};

} // namespace VXCommDeviceFramework
