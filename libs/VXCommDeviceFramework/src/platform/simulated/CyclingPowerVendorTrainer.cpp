#include "CyclingPowerVendorTrainer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "CommsLog.h"

namespace VXCommDeviceFramework {

namespace {

const std::string kWahooService = "{a026ee01-0a7d-4ab3-97fa-f1500f9feb8b}";
const std::string kControl = "{a026e005-0a7d-4ab3-97fa-f1500f9feb8b}";

constexpr std::uint16_t kCrankDataPresent = 0x0020;
constexpr std::uint8_t kCrankDataSupported = 0x08;
constexpr std::uint8_t kResponseCode = 0x01;
constexpr std::uint8_t kWahooRefused = 0x81;
constexpr std::uint8_t kSarisRefused = 0x01;
constexpr std::uint8_t kSarisNeedsSetting = 0x40;
constexpr std::size_t kWahooLength = 8;
constexpr double kBikeKg = 10;

void putU16(std::vector<std::uint8_t>& out, unsigned value)
{
    out.push_back(static_cast<std::uint8_t>(value & 0xff));
    out.push_back(static_cast<std::uint8_t>((value >> 8) & 0xff));
}

unsigned u16(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return static_cast<unsigned>(bytes[offset] | (bytes[offset + 1] << 8));
}

} // namespace

CyclingPowerVendorTrainer::CyclingPowerVendorTrainer(Dialect dialect, Advertisement advertisement,
                                                     const Information& information, std::uint32_t seed)
    : VirtualPeripheral(std::move(advertisement)), m_dialect(dialect), m_model(seed)
{
    const Characteristic control{kControl, GATT_WRITE | GATT_NOTIFY, {}, std::chrono::milliseconds{0}};
    addService(Service{uuid16(0x1818),
                       {Characteristic{uuid16(0x2a63), GATT_NOTIFY, {}, kMeasurementPeriod},
                        Characteristic{uuid16(0x2a65), GATT_READ, {kCrankDataSupported, 0x00, 0x00, 0x00}}, control}});
    if (dialect == Dialect::wahoo) {
        addService(Service{kWahooService, {control}});
    }
    addDeviceInformation(information);
    addBattery(100);
}

TrainerModel::Mode CyclingPowerVendorTrainer::mode() const
{
    std::lock_guard guard(stateMutex());
    return m_model.mode();
}

std::optional<double> CyclingPowerVendorTrainer::targetPower() const
{
    std::lock_guard guard(stateMutex());
    return m_model.mode() == TrainerModel::Mode::erg ? std::optional(m_model.targetPower()) : std::nullopt;
}

TrainerModel::Road CyclingPowerVendorTrainer::road() const
{
    std::lock_guard guard(stateMutex());
    return m_model.road();
}

double CyclingPowerVendorTrainer::totalMass() const
{
    std::lock_guard guard(stateMutex());
    return m_model.totalMass();
}

std::optional<double> CyclingPowerVendorTrainer::wheelCircumference() const
{
    std::lock_guard guard(stateMutex());
    return m_wheel;
}

int CyclingPowerVendorTrainer::refusedCommands() const
{
    std::lock_guard guard(stateMutex());
    return m_refused;
}

std::optional<std::vector<std::uint8_t>> CyclingPowerVendorTrainer::measurement(const std::string& service,
                                                                                const std::string& characteristic,
                                                                                Clock::time_point now)
{
    if (service != uuid16(0x1818) || characteristic != uuid16(0x2a63)) {
        return std::nullopt;
    }
    m_model.advance(now);
    const double watts = std::clamp(std::round(m_model.samplePower()), 0.0, 32767.0);
    m_crank.advance(now, std::max(0.0, m_model.sampleCadence()) / 60.0);
    std::vector<std::uint8_t> payload;
    putU16(payload, kCrankDataPresent);
    putU16(payload, static_cast<unsigned>(watts));
    putU16(payload, m_crank.revolutions() & 0xffff);
    putU16(payload, m_crank.lastEventTime(1024));
    return payload;
}

std::optional<VirtualPeripheral::WriteResult>
CyclingPowerVendorTrainer::handleWrite(const std::string& service, const std::string& characteristic,
                                       const std::vector<std::uint8_t>& bytes)
{
    if (characteristic != kControl || (service != uuid16(0x1818) && service != kWahooService)) {
        return std::nullopt;
    }
    const std::uint8_t opcode = bytes.empty() ? 0 : bytes[0];
    const std::uint8_t status = apply(bytes);
    if (status != 0 && status != kSarisNeedsSetting) {
        ++m_refused;
    }
    if (m_dialect == Dialect::wahoo) {
        return WriteResult{0, {kResponseCode, opcode, 0x00, status}};
    }
    if (status == kSarisNeedsSetting) {
        return WriteResult{0, {kResponseCode, 0x43, kSarisNeedsSetting}};
    }
    return WriteResult{0, {kResponseCode, opcode, status}};
}

bool CyclingPowerVendorTrainer::validLength(std::uint8_t opcode, std::size_t length) const
{
    if (m_dialect == Dialect::wahoo) {
        return length == kWahooLength;
    }
    return length == (opcode == 0x43 ? 7U : 3U);
}

std::uint8_t CyclingPowerVendorTrainer::apply(const std::vector<std::uint8_t>& bytes)
{
    const std::uint8_t refused = m_dialect == Dialect::wahoo ? kWahooRefused : kSarisRefused;
    if (bytes.empty() || !validLength(bytes[0], bytes.size())) {
        logDebug("Simulated trainer {}: command of {} bytes refused", identifier(), bytes.size());
        return refused;
    }
    TrainerModel::Road road = m_model.road();
    switch (bytes[0]) {
    case 0x42:
        m_model.setTargetPower(u16(bytes, 1));
        return 0;
    case 0x43: {
        const double mass = u16(bytes, 1) * 0.01;
        m_model.setWeights(mass - kBikeKg, kBikeKg);
        road.rolling = u16(bytes, 3) * 1e-4;
        road.windCoefficient = u16(bytes, 5) * 1e-3;
        road.drafting = 1.0;
        m_userConfigured = true;
        if (m_dialect == Dialect::saris && m_model.mode() == TrainerModel::Mode::erg) {
            // The user configuration leaves an ERG ride in ERG.
            const double target = m_model.targetPower();
            m_model.setRoad(road);
            m_model.setTargetPower(target);
        } else {
            m_model.setRoad(road);
        }
        return 0;
    }
    case 0x45:
        if (m_dialect != Dialect::saris) {
            return refused;
        }
        road.rolling = u16(bytes, 1) * 1e-4;
        m_model.setRoad(road);
        return 0;
    case 0x46:
        road.grade = (u16(bytes, 1) / 32768.0 - 1.0) * 100.0;
        m_model.setRoad(road);
        return m_dialect == Dialect::saris && !m_userConfigured ? kSarisNeedsSetting : 0;
    case 0x47:
        road.windSpeed = (static_cast<double>(u16(bytes, 1)) - 32768.0) / 1000.0;
        m_model.setRoad(road);
        return 0;
    case 0x48:
        m_wheel = u16(bytes, 1) * 1e-4;
        return 0;
    default:
        logDebug("Simulated trainer {}: opcode {:02x} refused", identifier(), bytes[0]);
        return refused;
    }
}

} // namespace VXCommDeviceFramework
