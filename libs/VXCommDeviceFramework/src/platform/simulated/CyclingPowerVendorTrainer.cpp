/*
 * Plays a trainer that takes vendor commands on a control characteristic, in one of two dialects
 * that share most opcodes but differ in frame length, refusal code and reply layout. handleWrite
 * filters the target and passes the bytes to apply, which checks them, changes the TrainerModel
 * and returns a status that handleWrite wraps in the dialect's reply. Wheel size and the
 * configured flag carry over from one write to the next.
 */
#include "CyclingPowerVendorTrainer.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "CommsLog.h"

namespace VXCommDeviceFramework {

namespace {

const std::string kWahooService = "{a026ee01-0a7d-4ab3-97fa-f1500f9feb8b}";
const std::string kControl = "{a026e005-0a7d-4ab3-97fa-f1500f9feb8b}";

constexpr std::uint8_t kResponseCode = 0x01;
constexpr std::uint8_t kWahooRefused = 0x81;
constexpr std::uint8_t kSarisRefused = 0x01;
// Not a refusal: the command has taken effect, but the user configuration is still to come.
constexpr std::uint8_t kSarisNeedsSetting = 0x40;
constexpr std::size_t kWahooLength = 8;
constexpr double kBikeKg = 10;

// Low byte first. There is no bounds check, so the length must have been verified before.
unsigned u16(const std::vector<std::uint8_t>& bytes, std::size_t offset)
{
    return static_cast<unsigned>(bytes[offset] | (bytes[offset + 1] << 8));
}

} // namespace

CyclingPowerVendorTrainer::CyclingPowerVendorTrainer(Dialect dialect, Advertisement advertisement,
                                                     const Information& information, std::uint32_t seed)
    : PoweredVendorTrainer(std::move(advertisement), information, seed,
                           {Characteristic{kControl, GATT_WRITE | GATT_NOTIFY, {}, std::chrono::milliseconds{0}}}),
      m_dialect(dialect)
{
    // Dialect::wahoo offers the same control characteristic a second time under its own service;
    // handleWrite accepts it under either.
    if (dialect == Dialect::wahoo) {
        addService(Service{kWahooService,
                           {Characteristic{kControl, GATT_WRITE | GATT_NOTIFY, {}, std::chrono::milliseconds{0}}}});
    }
}

std::optional<double> CyclingPowerVendorTrainer::wheelCircumference() const
{
    std::lock_guard guard(stateMutex());
    return m_wheel;
}

std::optional<VirtualPeripheral::WriteResult>
CyclingPowerVendorTrainer::handleWrite(const std::string& service, const std::string& characteristic,
                                       const std::vector<std::uint8_t>& bytes)
{
    if (characteristic != kControl || (service != uuid16(0x1818) && service != kWahooService)) {
        return std::nullopt;
    }
    // An empty write has no opcode to echo, so the reply carries 0 along with the refusal from
    // apply.
    const std::uint8_t opcode = bytes.empty() ? 0 : bytes[0];
    const std::uint8_t status = apply(bytes);
    if (status != 0 && status != kSarisNeedsSetting) {
        countRefused();
    }
    if (m_dialect == Dialect::wahoo) {
        return WriteResult{0, {kResponseCode, opcode, 0x00, status}};
    }
    if (status == kSarisNeedsSetting) {
        // Names 0x43, the command still needed, instead of the opcode just received.
        return WriteResult{0, {kResponseCode, 0x43, kSarisNeedsSetting}};
    }
    return WriteResult{0, {kResponseCode, opcode, status}};
}

bool CyclingPowerVendorTrainer::validLength(std::uint8_t opcode, std::size_t length) const
{
    if (m_dialect == Dialect::wahoo) {
        return length == kWahooLength;
    }
    // One opcode byte plus one 16-bit word, or three words for 0x43. These lengths keep each u16
    // offset in apply inside the frame.
    return length == (opcode == 0x43 ? 7U : 3U);
}

std::uint8_t CyclingPowerVendorTrainer::apply(const std::vector<std::uint8_t>& bytes)
{
    const std::uint8_t refused = m_dialect == Dialect::wahoo ? kWahooRefused : kSarisRefused;
    if (bytes.empty() || !validLength(bytes[0], bytes.size())) {
        logDebug("Simulated trainer {}: command of {} bytes refused", identifier(), bytes.size());
        return refused;
    }
    TrainerModel::Road road = model().road();
    switch (bytes[0]) {
    case 0x42:
        model().setTargetPower(u16(bytes, 1));
        return 0;
    case 0x43: {
        // The command gives the total mass in 0.01 kg: 8500 is 85 kg, split into 75 kg of rider
        // and the fixed 10 kg bike.
        const double mass = u16(bytes, 1) * 0.01;
        model().setWeights(mass - kBikeKg, kBikeKg);
        road.rolling = u16(bytes, 3) * 1e-4;
        road.windCoefficient = u16(bytes, 5) * 1e-3;
        road.drafting = 1.0;
        m_userConfigured = true;
        // The target is read before setRoad and set again after it, so that the target power
        // command is the last to act on the mode; swapping the two calls would undo that.
        if (m_dialect == Dialect::saris && model().mode() == TrainerModel::Mode::erg) {
            // The user configuration leaves an ERG ride in ERG.
            const double target = model().targetPower();
            model().setRoad(road);
            model().setTargetPower(target);
        } else {
            model().setRoad(road);
        }
        return 0;
    }
    case 0x45:
        if (m_dialect != Dialect::saris) {
            return refused;
        }
        road.rolling = u16(bytes, 1) * 1e-4;
        model().setRoad(road);
        return 0;
    case 0x46:
        // The word is centred on 32768 for level ground: 36045 gives a grade of about 10 %.
        road.grade = (u16(bytes, 1) / 32768.0 - 1.0) * 100.0;
        model().setRoad(road);
        // The grade is already in force here; the status only asks Dialect::saris clients for the
        // configuration they have not sent yet.
        return m_dialect == Dialect::saris && !m_userConfigured ? kSarisNeedsSetting : 0;
    case 0x47:
        // Thousandths of m/s around 32768: 37768 is 5 m/s and 27768 is -5 m/s.
        road.windSpeed = (static_cast<double>(u16(bytes, 1)) - 32768.0) / 1000.0;
        model().setRoad(road);
        return 0;
    case 0x48:
        // Tenths of a millimetre: 20960 is 2.096 m.
        m_wheel = u16(bytes, 1) * 1e-4;
        return 0;
    default:
        logDebug("Simulated trainer {}: opcode {:02x} refused", identifier(), bytes[0]);
        return refused;
    }
}

} // namespace VXCommDeviceFramework
