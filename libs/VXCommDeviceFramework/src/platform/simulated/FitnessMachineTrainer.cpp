#include "FitnessMachineTrainer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "CommsLog.h"

namespace VXCommDeviceFramework {

namespace {

constexpr std::uint16_t kService = 0x1826;
constexpr std::uint16_t kIndoorBikeData = 0x2ad2;
constexpr std::uint16_t kFeature = 0x2acc;
constexpr std::uint16_t kInclinationRange = 0x2ad5;
constexpr std::uint16_t kResistanceRange = 0x2ad6;
constexpr std::uint16_t kPowerRange = 0x2ad8;
constexpr std::uint16_t kControlPoint = 0x2ad9;
constexpr std::uint16_t kMachineStatus = 0x2ada;

// Indoor Bike Data flags: speed present (bit 0 clear), cadence, resistance level, power.
constexpr std::uint16_t kDataFlags = (1U << 2) | (1U << 5) | (1U << 6);
// Machine features: cadence, resistance level, power measurement.
constexpr std::uint32_t kMachineFeatures = (1U << 1) | (1U << 7) | (1U << 14);
// Target settings: resistance level, power, indoor bike simulation.
constexpr std::uint32_t kTargetFeatures = (1U << 2) | (1U << 3) | (1U << 13);

constexpr std::uint8_t kInvalidAttributeLength = 0x0D; // ATT error code

void putU16(std::vector<std::uint8_t>& out, std::uint16_t value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void putS16(std::vector<std::uint8_t>& out, int value)
{
    putU16(out, static_cast<std::uint16_t>(static_cast<std::int16_t>(std::clamp(value, -32768, 32767))));
}

void putU32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    putU16(out, static_cast<std::uint16_t>(value & 0xffff));
    putU16(out, static_cast<std::uint16_t>(value >> 16));
}

std::vector<std::uint8_t> range(int low, int high, int increment)
{
    std::vector<std::uint8_t> out;
    putS16(out, low);
    putS16(out, high);
    putU16(out, static_cast<std::uint16_t>(increment));
    return out;
}

int s16(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[at] | (bytes[at + 1] << 8)));
}

int rounded(double value, int low, int high)
{
    return static_cast<int>(std::clamp(std::round(value), static_cast<double>(low), static_cast<double>(high)));
}

/// The status that tells about a new setting: its op code and the command's parameters as sent.
std::vector<std::uint8_t> echo(std::uint8_t status, const std::vector<std::uint8_t>& command)
{
    // Byte by byte: GCC 12 at -O3 reports a false out-of-bounds copy for an insert here.
    std::vector<std::uint8_t> out;
    out.reserve(std::max<std::size_t>(command.size(), 1));
    out.push_back(status);
    for (std::size_t i = 1; i < command.size(); ++i) {
        out.push_back(command[i]);
    }
    return out;
}

} // namespace

FitnessMachineTrainer::FitnessMachineTrainer(Advertisement advertisement, const Information& information,
                                             std::uint32_t seed)
    : VirtualPeripheral(std::move(advertisement)), m_model(seed)
{
    std::vector<std::uint8_t> features;
    putU32(features, kMachineFeatures);
    putU32(features, kTargetFeatures);
    constexpr std::chrono::milliseconds pushedOnly{0};
    addService(Service{uuid16(kService),
                       {Characteristic{uuid16(kIndoorBikeData), GATT_NOTIFY, {}, kDataPeriod},
                        Characteristic{uuid16(kFeature), GATT_READ, features},
                        Characteristic{uuid16(kInclinationRange), GATT_READ, range(-200, 200, 5)},
                        Characteristic{uuid16(kResistanceRange), GATT_READ, range(0, kMaxResistance, 10)},
                        Characteristic{uuid16(kPowerRange), GATT_READ, range(0, kMaxPower, 1)},
                        Characteristic{uuid16(kControlPoint), GATT_WRITE | GATT_INDICATE, {}, pushedOnly},
                        Characteristic{uuid16(kMachineStatus), GATT_NOTIFY, {}, pushedOnly}}});
    addDeviceInformation(information);
    addBattery(100);
}

void FitnessMachineTrainer::refuseControlRequests(int count)
{
    std::lock_guard guard(stateMutex());
    m_refusals = std::max(0, count);
}

void FitnessMachineTrainer::simulateReset()
{
    {
        std::lock_guard guard(stateMutex());
        m_control = false;
        m_model.reset();
    }
    pushStatus({kStatusReset});
}

void FitnessMachineTrainer::simulateControlLost()
{
    {
        std::lock_guard guard(stateMutex());
        m_control = false;
    }
    pushStatus({kStatusControlPermissionLost});
}

void FitnessMachineTrainer::setWeights(double riderKg, double bikeKg)
{
    std::lock_guard guard(stateMutex());
    m_model.setWeights(riderKg, bikeKg);
}

bool FitnessMachineTrainer::hasControl() const
{
    std::lock_guard guard(stateMutex());
    return m_control;
}

TrainerModel::Mode FitnessMachineTrainer::mode() const
{
    std::lock_guard guard(stateMutex());
    return m_model.mode();
}

std::optional<double> FitnessMachineTrainer::targetPower() const
{
    std::lock_guard guard(stateMutex());
    if (m_model.mode() != TrainerModel::Mode::erg) {
        return std::nullopt;
    }
    return m_model.targetPower();
}

TrainerModel::Road FitnessMachineTrainer::road() const
{
    std::lock_guard guard(stateMutex());
    return m_model.road();
}

double FitnessMachineTrainer::measuredPower() const
{
    std::lock_guard guard(stateMutex());
    return m_model.steadyPower();
}

void FitnessMachineTrainer::pushStatus(std::vector<std::uint8_t> status)
{
    pushNotification(uuid16(kService), uuid16(kMachineStatus), std::move(status));
}

std::optional<std::vector<std::uint8_t>>
FitnessMachineTrainer::measurement(const std::string& service, const std::string& characteristic, Clock::time_point now)
{
    if (service != uuid16(kService) || characteristic != uuid16(kIndoorBikeData)) {
        return std::nullopt;
    }
    m_model.advance(now);
    const int resistance =
        m_model.mode() == TrainerModel::Mode::resistance ? rounded(m_model.resistanceLevel() * 10.0, 0, 32767) : 0;
    std::vector<std::uint8_t> payload;
    putU16(payload, kDataFlags);
    putU16(payload, static_cast<std::uint16_t>(rounded(m_model.speed() * 3.6 * 100.0, 0, 65535)));
    putU16(payload, static_cast<std::uint16_t>(rounded(m_model.sampleCadence() * 2.0, 0, 65535)));
    putS16(payload, resistance);
    putS16(payload, rounded(m_model.samplePower(), -32768, 32767));
    return payload;
}

std::optional<VirtualPeripheral::WriteResult> FitnessMachineTrainer::handleWrite(const std::string& service,
                                                                                 const std::string& characteristic,
                                                                                 const std::vector<std::uint8_t>& bytes)
{
    if (service != uuid16(kService) || characteristic != uuid16(kControlPoint)) {
        return std::nullopt;
    }
    if (bytes.empty()) {
        return WriteResult{kInvalidAttributeLength, {}};
    }
    std::vector<std::uint8_t> status;
    const std::uint8_t result = command(bytes, status);
    logDebug("Simulated FTMS trainer {}: op {:#04x} -> {}", identifier(), bytes.front(), result);
    if (!status.empty()) {
        pushStatus(std::move(status)); // queued: it leaves after the response
    }
    return WriteResult{0, {kResponse, bytes.front(), result}};
}

std::uint8_t FitnessMachineTrainer::command(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& status)
{
    const std::uint8_t op = bytes.front();
    const auto length = bytes.size();
    switch (op) {
    case kRequestControl:
        if (length != 1) {
            return kInvalidParameter;
        }
        if (m_refusals > 0) {
            --m_refusals;
            return kControlNotPermitted;
        }
        m_control = true;
        return kSuccess;
    case kReset:
    case kSetTargetResistance:
    case kSetTargetPower:
    case kStartOrResume:
    case kSetSimulation:
        break;
    default:
        return kOpCodeNotSupported;
    }
    if (!m_control) {
        return kControlNotPermitted;
    }
    switch (op) {
    case kReset:
        if (length != 1) {
            return kInvalidParameter;
        }
        m_model.reset();
        m_control = false;
        status = {kStatusReset};
        return kSuccess;
    case kStartOrResume:
        return length == 1 ? kSuccess : kInvalidParameter;
    case kSetTargetPower: {
        if (length != 3) {
            return kInvalidParameter;
        }
        const int watts = s16(bytes, 1);
        if (watts < 0 || watts > kMaxPower) {
            return kInvalidParameter;
        }
        m_model.setTargetPower(watts);
        status = echo(kStatusTargetPowerChanged, bytes);
        return kSuccess;
    }
    case kSetTargetResistance: {
        // The level in 0.1 units, as one byte or as a 16-bit field.
        if (length != 2 && length != 3) {
            return kInvalidParameter;
        }
        const int level = length == 2 ? bytes[1] : s16(bytes, 1);
        if (level < 0 || level > kMaxResistance) {
            return kInvalidParameter;
        }
        m_model.setResistanceLevel(level / 10.0);
        status = echo(kStatusTargetResistanceChanged, bytes);
        return kSuccess;
    }
    case kSetSimulation: {
        if (length != 7) {
            return kInvalidParameter;
        }
        TrainerModel::Road road;
        road.windSpeed = s16(bytes, 1) * 0.001;
        road.grade = s16(bytes, 3) * 0.01;
        road.rolling = bytes[5] * 0.0001;
        road.windCoefficient = bytes[6] * 0.01;
        m_model.setRoad(road);
        status = echo(kStatusSimulationChanged, bytes);
        return kSuccess;
    }
    default:
        return kOpCodeNotSupported;
    }
}

} // namespace VXCommDeviceFramework
