#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

#include "RevolutionCounter.h"
#include "TrainerModel.h"
#include "VirtualPeripheral.h"

namespace VXCommDeviceFramework {

/// Base of the simulated makers' trainers and bikes that report their power in the standard
/// Cycling Power Measurement (0x1818 / 0x2a63, with crank data) and take commands on vendor
/// characteristics of their own: the shared TrainerModel, its measurement, and what the
/// commands set, for tests and tools.
/// Thread contract: as VirtualPeripheral; subclasses touch the model with the peripheral's
/// mutex held (in `handleWrite`).
class PoweredVendorTrainer : public VirtualPeripheral {
public:
    static constexpr std::chrono::milliseconds kMeasurementPeriod{500};

    [[nodiscard]] TrainerModel::Mode mode() const;
    /// W; nothing outside ERG mode.
    [[nodiscard]] std::optional<double> targetPower() const;
    /// Percent; nothing outside resistance mode.
    [[nodiscard]] std::optional<double> resistanceLevel() const;
    [[nodiscard]] TrainerModel::Road road() const;
    [[nodiscard]] double totalMass() const;
    /// Commands refused (bad length, unknown opcode).
    [[nodiscard]] int refusedCommands() const;

protected:
    /// Adds Cycling Power (with `extra` characteristics in it), Device Information and Battery.
    PoweredVendorTrainer(Advertisement advertisement, const Information& information, std::uint32_t seed,
                         std::vector<Characteristic> extra = {});

    std::optional<std::vector<std::uint8_t>> measurement(const std::string& service, const std::string& characteristic,
                                                         Clock::time_point now) override;

    /// With the peripheral's mutex held.
    TrainerModel& model() { return m_model; }
    void countRefused() { ++m_refused; }
    /// The model's road with `change` applied, in simulation mode.
    template <typename Change>
    void changeRoad(Change change)
    {
        TrainerModel::Road road = m_model.road();
        change(road);
        m_model.setRoad(road);
    }

private:
    TrainerModel m_model; // guarded by the peripheral's mutex, as the members below
    RevolutionCounter m_crank;
    int m_refused = 0;
};

} // namespace VXCommDeviceFramework
