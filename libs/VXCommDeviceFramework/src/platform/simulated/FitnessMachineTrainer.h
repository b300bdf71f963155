#pragma once

#include <cstdint>
#include <optional>

#include "TrainerModel.h"
#include "VirtualPeripheral.h"

namespace VXCommDeviceFramework {

/// A simulated smart trainer speaking the Fitness Machine Service (0x1826) as an indoor bike:
/// Indoor Bike Data (0x2ad2, notify: flags, speed 0.01 km/h, cadence 0.5 rpm, resistance level,
/// power W), the feature (0x2acc, read), the supported inclination, resistance and power ranges
/// (0x2ad5, 0x2ad6, 0x2ad8, read), the control point (0x2ad9, write and indicate) and the
/// machine status (0x2ada, notify, pushed when something changes); plus Device Information and
/// Battery.
/// The control point answers as a real trainer does: 0x80, the request's op code and a result.
/// Request Control is granted (unless refusals are asked for); every other command needs control
/// first (else "Control Not Permitted"); unknown or unsupported op codes get "Op Code Not
/// Supported", bad lengths and out-of-range values "Invalid Parameter". Reset is granted and
/// drops control. Power, speed and cadence come from a TrainerModel.
/// Thread contract: as VirtualPeripheral.
class FitnessMachineTrainer final : public VirtualPeripheral {
public:
    /// Control-point op codes and result codes.
    enum OpCode : std::uint8_t {
        kRequestControl = 0x00,
        kReset = 0x01,
        kSetTargetResistance = 0x04,
        kSetTargetPower = 0x05,
        kStartOrResume = 0x07,
        kSetSimulation = 0x11,
        kResponse = 0x80,
    };
    enum Result : std::uint8_t {
        kSuccess = 0x01,
        kOpCodeNotSupported = 0x02,
        kInvalidParameter = 0x03,
        kOperationFailed = 0x04,
        kControlNotPermitted = 0x05,
    };
    /// Machine status op codes this trainer sends.
    enum Status : std::uint8_t {
        kStatusReset = 0x01,
        kStatusTargetResistanceChanged = 0x07,
        kStatusTargetPowerChanged = 0x08,
        kStatusSimulationChanged = 0x12,
        kStatusControlPermissionLost = 0xFF,
    };
    static constexpr int kMaxPower = 2000;      ///< W
    static constexpr int kMaxResistance = 1000; ///< 0.1 units: level 100.0
    static constexpr std::chrono::milliseconds kDataPeriod{500};

    FitnessMachineTrainer(Advertisement advertisement, const Information& information, std::uint32_t seed = 1);

    /// The next `count` requests for control are refused ("Control Not Permitted").
    void refuseControlRequests(int count);
    /// The machine resets itself: control dropped, model back to the free ride, status "Reset".
    void simulateReset();
    /// Another controller took over: control dropped, status "Control Permission Lost".
    void simulateControlLost();
    /// The rider's and bike's weights, kg.
    void setWeights(double riderKg, double bikeKg);

    [[nodiscard]] bool hasControl() const;
    [[nodiscard]] TrainerModel::Mode mode() const;
    /// W; nothing outside ERG mode.
    [[nodiscard]] std::optional<double> targetPower() const;
    [[nodiscard]] TrainerModel::Road road() const;
    /// W without noise, as of the last Indoor Bike Data sent.
    [[nodiscard]] double measuredPower() const;

protected:
    std::optional<std::vector<std::uint8_t>> measurement(const std::string& service, const std::string& characteristic,
                                                         Clock::time_point now) override;
    std::optional<WriteResult> handleWrite(const std::string& service, const std::string& characteristic,
                                           const std::vector<std::uint8_t>& bytes) override;

private:
    /// The result of one command; its status notification, if any, in `status`.
    std::uint8_t command(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& status);
    void pushStatus(std::vector<std::uint8_t> status);

    TrainerModel m_model; // the members below and the model are guarded by the peripheral's mutex
    bool m_control = false;
    int m_refusals = 0;
};

} // namespace VXCommDeviceFramework
