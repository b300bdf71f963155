/*
 * Decodes one write-with-response command into either an ERG target or a simulated road.
 * handleWrite filters the target, and a false from apply becomes both a counted refusal and an ATT
 * error to the client. apply checks header, length and mode before touching any state, so a
 * refused command changes nothing. The optional fields are then read through one shared cursor, so
 * the mass, wheel and road steps must stay in flag order.
 */
#include "TechnogymBikePeripheral.h"

#include <utility>

#include "CommsLog.h"

namespace VXCommDeviceFramework {

namespace {
const std::string kService = "{a913bfc0-929e-11e5-b928-0002a5d5c51b}";
const std::string kSimulation = "{58094966-498c-470d-8051-37e617a13895}";
constexpr double kMetresPerInch = 0.0254;
constexpr std::uint8_t kMass = 0x08;
constexpr std::uint8_t kWheel = 0x10;
constexpr std::uint8_t kRolling = 0x20;
constexpr std::uint8_t kWindCoefficient = 0x40;
constexpr std::uint8_t kWindSpeed = 0x80;

/// Bytes the present fields take.
std::size_t fieldsLength(std::uint8_t flags)
{
    // Mass and rolling together (0x28) take 3 bytes, so that command must be 7 bytes long.
    std::size_t length = 0;
    length += (flags & kMass) != 0 ? 2 : 0;
    length += (flags & kWheel) != 0 ? 2 : 0;
    length += (flags & kRolling) != 0 ? 1 : 0;
    length += (flags & kWindCoefficient) != 0 ? 1 : 0;
    length += (flags & kWindSpeed) != 0 ? 1 : 0;
    return length;
}
} // namespace

TechnogymBikePeripheral::TechnogymBikePeripheral(Advertisement advertisement, const Information& information,
                                                 std::uint32_t seed)
    : PoweredVendorTrainer(std::move(advertisement), information, seed)
{
    addService(Service{kService, {Characteristic{kSimulation, GATT_WRITE, {}, std::chrono::milliseconds{0}}}});
}

std::optional<double> TechnogymBikePeripheral::wheelDiameter() const
{
    std::lock_guard guard(stateMutex());
    return m_wheel;
}

std::optional<VirtualPeripheral::WriteResult>
TechnogymBikePeripheral::handleWrite(const std::string& service, const std::string& characteristic,
                                     const std::vector<std::uint8_t>& bytes)
{
    if (service != kService || characteristic != kSimulation) {
        return std::nullopt;
    }
    if (!apply(bytes)) {
        countRefused();
        logDebug("Simulated Technogym bike {}: command of {} bytes refused", identifier(), bytes.size());
        return WriteResult{kWriteNotPermitted, {}};
    }
    return WriteResult{};
}

bool TechnogymBikePeripheral::apply(const std::vector<std::uint8_t>& bytes)
{
    if (bytes.size() < 4 || bytes[1] != 0x01) {
        return false;
    }
    const std::uint8_t flags = bytes[0] & 0xF8;
    const std::uint8_t mode = bytes[0] & 0x07;
    // The exact length is what lets the readers below index without checks of their own. It is
    // demanded in ERG mode too, although the optional fields are then left unread.
    if (bytes.size() != 4 + fieldsLength(flags) || mode > 1) {
        return false;
    }
    // The cast restores the sign: 0xF1, 0xFF is -15, a grade of -1.5 %. A negative ERG target ends
    // up as 0 W in the model.
    const auto value = static_cast<std::int16_t>(bytes[2] | (bytes[3] << 8));
    if (mode == 0) {
        model().setTargetPower(value);
        return true;
    }
    std::size_t at = 4;
    const auto next16 = [&] {
        const unsigned field = bytes[at] | (bytes[at + 1] << 8);
        at += 2;
        return field;
    };
    const auto next8 = [&] { return bytes[at++]; };
    if ((flags & kMass) != 0) {
        // The field is the total mass in 0.1 kg, split into a fixed 10 kg bike and the rider: 850
        // gives 75 kg plus 10 kg.
        model().setWeights(next16() * 0.1 - 10.0, 10.0);
    }
    if ((flags & kWheel) != 0) {
        // Tenths of an inch: 270 is 27 inches, stored as 0.6858 m.
        m_wheel = next16() * 0.1 * kMetresPerInch;
    }
    changeRoad([&](TrainerModel::Road& road) {
        road.grade = value * 0.1;
        if ((flags & kRolling) != 0) {
            road.rolling = next8() * 0.001;
        }
        if ((flags & kWindCoefficient) != 0) {
            road.windCoefficient = next8() * 0.01;
        }
        if ((flags & kWindSpeed) != 0) {
            // Signed, unlike the other single-byte fields: 0xF6 is -10, a tail wind of 1 m/s.
            road.windSpeed = static_cast<std::int8_t>(next8()) * 0.1;
        }
    });
    return true;
}

} // namespace VXCommDeviceFramework
