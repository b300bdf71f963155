/*
 * Converts Kinetic traffic between scrambled bytes and plain fields. A received message is
 * descrambled once, in the constructor, so the accessors read plain bytes at fixed offsets. A
 * command is assembled in plain form, scrambled as a whole and then stored, so those accessors do
 * not apply to it. Both directions need the same table and seed mask.
 */
#include "profiles/BTLEMsgKinetic.h"

#include <algorithm>
#include <vector>

namespace VXCommDeviceFramework {

namespace {
constexpr float kKmhPerMs = 3.6F;
/// km/h = this / (roller period / 36000000), worked out in single precision as the trainer
/// does.
constexpr float kRollerFactor = 0.00016964600945357233F;
// The shortest notification that holds the 32-bit speed in bytes 13 to 16 with the seed after it.
constexpr std::size_t kLongNotification = 18;
} // namespace

std::optional<BTLEMsgKinetic::Cipher> BTLEMsgKinetic::Cipher::from(const MakerSecrets& secrets)
{
    if (!secrets.kineticCipherTable || !secrets.kineticSeedMask) {
        return std::nullopt;
    }
    return Cipher{*secrets.kineticCipherTable, *secrets.kineticSeedMask};
}

void BTLEMsgKinetic::scramble(std::span<std::uint8_t> bytes, const Cipher& cipher)
{
    if (bytes.size() < 2) {
        return;
    }
    // The last byte is never altered, so the receiver can start the same chain from it.
    std::uint8_t index = bytes.back() ^ cipher.seedMask;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        bytes[i] ^= cipher.table[index];
        // The chain continues from the scrambled byte, which is the one the other side sees.
        index = bytes[i];
    }
}

void BTLEMsgKinetic::descramble(std::span<std::uint8_t> bytes, const Cipher& cipher)
{
    if (bytes.size() < 2) {
        return;
    }
    std::uint8_t index = bytes.back() ^ cipher.seedMask;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i) {
        // Saved before it is overwritten, because the next index is the scrambled byte; using the
        // plain one would garble everything after the first byte.
        const std::uint8_t received = bytes[i];
        bytes[i] = received ^ cipher.table[index];
        index = received;
    }
}

BTLEMsgKinetic::BTLEMsgKinetic(const BTLEMsg& received, const Cipher& cipher) : BTLEMsg(received)
{
    std::array<std::uint8_t, kMaxLength> buffer{};
    const auto incoming = received.bytes();
    std::copy(incoming.begin(), incoming.end(), buffer.begin());
    const std::span plain(buffer.data(), incoming.size());
    descramble(plain, cipher);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        put(i, plain[i]);
    }
}

BTLEMsgKinetic::BTLEMsgKinetic(int type, std::span<const int> values, std::uint8_t seed, const Cipher& cipher)
    : BTLEMsg(SERVICE_KINETIC, CHAR_KINETIC_CONTROL_POINT, nullptr, 0, false)
{
    const bool oneValue = (type == kTargetPower || type == kBasicResistance) && values.size() == 1;
    const bool simulation = type == kSimulation && values.size() == kSimulationValues;
    if (!oneValue && !simulation) {
        // Leaves the message empty and m_commandType at -1.
        return;
    }
    std::vector<std::uint8_t> plain{0x00, static_cast<std::uint8_t>(type)};
    for (const int value : values) {
        plain.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
        plain.push_back(static_cast<std::uint8_t>(value & 0xFF));
    }
    // The seed has to be last before scrambling, since scramble starts from the final byte. Target
    // power 250 is 00 00 00 FA and the seed at this point.
    plain.push_back(seed);
    scramble(plain, cipher);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        put(i, plain[i]);
    }
    // Kept separately because the stored type byte can no longer be read without the cipher.
    m_commandType = type;
}

int BTLEMsgKinetic::command() const
{
    return m_commandType >= 0 ? m_commandType : BTLEMsg::command();
}

std::int32_t BTLEMsgKinetic::s32be(std::size_t offset) const
{
    if (!has(offset, 4)) {
        return 0;
    }
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        // The range check above makes each dereference valid. The value is gathered unsigned, and
        // only the final cast gives it a sign: FF FF FF FF becomes -1.
        value = (value << 8) | *u8(offset + i);
    }
    return static_cast<std::int32_t>(value);
}

int BTLEMsgKinetic::targetResistance() const
{
    return u16be(1).value_or(0);
}

int BTLEMsgKinetic::power() const
{
    return u16be(3).value_or(0);
}

int BTLEMsgKinetic::calibrationState() const
{
    return u8(7).value_or(0);
}

int BTLEMsgKinetic::spindownTime() const
{
    // Integer division drops the fraction: 123456 gives 12 s.
    return s32be(8) / 10000;
}

int BTLEMsgKinetic::cadence() const
{
    return u8(12).value_or(0);
}

float BTLEMsgKinetic::speedKmh() const
{
    if (static_cast<std::size_t>(length()) >= kLongNotification) {
        return static_cast<float>(s32be(13)) / 1000.0F;
    }
    const int period = u16be(5).value_or(0);
    // A zero period has to be caught here, as it would divide by zero below.
    if (period == 0 || period == 0xFFFF) {
        return 0.0F;
    }
    // Comes to about 6107 / period, so a period of 200 gives about 30.5 km/h.
    return kRollerFactor / (static_cast<float>(period) / 36000000.0F);
}

float BTLEMsgKinetic::speed() const
{
    return speedKmh() / kKmhPerMs;
}

} // namespace VXCommDeviceFramework
