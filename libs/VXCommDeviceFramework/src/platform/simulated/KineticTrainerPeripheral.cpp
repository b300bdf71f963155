#include "KineticTrainerPeripheral.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "CommsLog.h"

namespace VXCommDeviceFramework {

namespace {
const std::string kService = "{e9410200-b434-446b-b5cc-36592fc4c724}";
const std::string kPower = "{e9410201-b434-446b-b5cc-36592fc4c724}";
const std::string kConfig = "{e9410202-b434-446b-b5cc-36592fc4c724}";
const std::string kControlPoint = "{e9410203-b434-446b-b5cc-36592fc4c724}";
constexpr double kKmhPerMs = 3.6;
/// Roller period x km/h, from the trainer's roller.
constexpr double kRollerKmh = 0.000169646 * 36000000.0;
constexpr double kSpindownSeconds = 2.5;

// The simulator's own scrambling, written from the protocol, not shared with the profile.
void scramble(std::vector<std::uint8_t>& bytes, const std::array<std::uint8_t, 256>& table)
{
    std::uint8_t index = bytes.back() ^ KineticTrainerPeripheral::kTestSeedMask;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        bytes[i] ^= table[index];
        index = bytes[i];
    }
}

void descramble(std::vector<std::uint8_t>& bytes, const std::array<std::uint8_t, 256>& table)
{
    std::uint8_t index = bytes.back() ^ KineticTrainerPeripheral::kTestSeedMask;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        const std::uint8_t received = bytes[i];
        bytes[i] ^= table[index];
        index = received;
    }
}

void putBig(std::vector<std::uint8_t>& bytes, std::uint32_t value, int width)
{
    for (int shift = (width - 1) * 8; shift >= 0; shift -= 8) {
        bytes.push_back(static_cast<std::uint8_t>((value >> shift) & 0xFF));
    }
}

int word(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    return (bytes[at] << 8) | bytes[at + 1];
}

int signedWord(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    const int value = word(bytes, at);
    return value >= 0x8000 ? value - 0x10000 : value;
}
} // namespace

std::array<std::uint8_t, 256> KineticTrainerPeripheral::testCipherTable()
{
    // Test values of the simulator: an odd multiplier makes it a permutation.
    std::array<std::uint8_t, 256> table{};
    for (std::size_t i = 0; i < table.size(); ++i) {
        table[i] = static_cast<std::uint8_t>((i * 73 + 41) & 0xFF);
    }
    return table;
}

KineticTrainerPeripheral::KineticTrainerPeripheral(Advertisement advertisement, const Information& information,
                                                   std::uint32_t seed)
    : VirtualPeripheral(std::move(advertisement)), m_model(seed), m_seeds(seed)
{
    const std::chrono::milliseconds pushed{0};
    addService(Service{kService,
                       {Characteristic{kPower, GATT_NOTIFY, {}, kMeasurementPeriod},
                        Characteristic{kConfig, GATT_READ, {0x00}, pushed},
                        Characteristic{kControlPoint, GATT_WRITE_WITHOUT_RESPONSE, {}, pushed}}});
    addDeviceInformation(information);
}

TrainerModel::Mode KineticTrainerPeripheral::mode() const
{
    std::lock_guard guard(stateMutex());
    return m_model.mode();
}

std::optional<double> KineticTrainerPeripheral::targetPower() const
{
    std::lock_guard guard(stateMutex());
    return m_model.mode() == TrainerModel::Mode::erg ? std::optional(m_model.targetPower()) : std::nullopt;
}

TrainerModel::Road KineticTrainerPeripheral::road() const
{
    std::lock_guard guard(stateMutex());
    return m_model.road();
}

double KineticTrainerPeripheral::totalMass() const
{
    std::lock_guard guard(stateMutex());
    return m_model.totalMass();
}

std::vector<std::vector<std::uint8_t>> KineticTrainerPeripheral::commands() const
{
    std::lock_guard guard(stateMutex());
    return m_commands;
}

int KineticTrainerPeripheral::refusedCommands() const
{
    std::lock_guard guard(stateMutex());
    return m_refused;
}

std::optional<std::vector<std::uint8_t>> KineticTrainerPeripheral::measurement(const std::string& service,
                                                                               const std::string& characteristic,
                                                                               Clock::time_point now)
{
    if (service != kService || characteristic != kPower) {
        return std::nullopt;
    }
    m_model.advance(now);
    const double watts = std::clamp(std::round(m_model.samplePower()), 0.0, 65535.0);
    const double kmh = m_model.speed() * kKmhPerMs;
    const double cadence = std::clamp(std::round(m_model.sampleCadence()), 0.0, 255.0);
    const double period = kmh > 0.1 ? std::clamp(std::round(kRollerKmh / kmh), 1.0, 65534.0) : 0.0;
    const double resistance =
        m_model.mode() == TrainerModel::Mode::resistance ? std::round(m_model.resistanceLevel() * 655.35) : 0.0;
    std::vector<std::uint8_t> frame{0x00};
    putBig(frame, static_cast<std::uint32_t>(resistance), 2);
    putBig(frame, static_cast<std::uint32_t>(watts), 2);
    putBig(frame, static_cast<std::uint32_t>(period), 2);
    frame.push_back(0x00); // calibrated
    putBig(frame, static_cast<std::uint32_t>(kSpindownSeconds * 10000), 4);
    frame.push_back(static_cast<std::uint8_t>(cadence));
    putBig(frame, static_cast<std::uint32_t>(std::lround(kmh * 1000.0)), 4);
    frame.push_back(static_cast<std::uint8_t>(m_seeds() & 0xFF));
    scramble(frame, testCipherTable());
    return frame;
}

std::optional<VirtualPeripheral::WriteResult>
KineticTrainerPeripheral::handleWrite(const std::string& service, const std::string& characteristic,
                                      const std::vector<std::uint8_t>& bytes)
{
    if (service != kService || characteristic != kControlPoint) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> plain = bytes;
    if (plain.size() >= 2) {
        descramble(plain, testCipherTable());
    }
    if (!apply(plain)) {
        ++m_refused;
        logDebug("Simulated Kinetic trainer {}: command of {} bytes refused", identifier(), bytes.size());
    } else {
        m_commands.push_back(std::move(plain));
    }
    return WriteResult{};
}

bool KineticTrainerPeripheral::apply(const std::vector<std::uint8_t>& plain)
{
    if (plain.size() < 5 || plain[0] != 0x00) {
        return false;
    }
    switch (plain[1]) {
    case 0:
        if (plain.size() != 5) {
            return false;
        }
        m_model.setTargetPower(word(plain, 2));
        return true;
    case 2:
        if (plain.size() != 5) {
            return false;
        }
        m_model.setResistanceLevel(word(plain, 2) / 655.35);
        return true;
    case 3: {
        if (plain.size() != 13) {
            return false;
        }
        m_model.setWeights(word(plain, 2), 0);
        TrainerModel::Road road = m_model.road();
        // Whole units, as the trainer takes them.
        road.rolling = word(plain, 4);
        road.windCoefficient = word(plain, 6);
        road.grade = signedWord(plain, 8);
        road.windSpeed = signedWord(plain, 10);
        m_model.setRoad(road);
        return true;
    }
    default:
        return false;
    }
}

} // namespace VXCommDeviceFramework
