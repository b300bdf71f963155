/*
 * Plays the bike's side of a vendor command protocol. A write to the command characteristic passes
 * from handleWrite to apply, which checks the frame, changes gear, road or model where the command
 * asks for it, and answers through notify on the data characteristic. The rider methods push
 * unrequested frames the same way. Answers repeat the command's sequence number, while the bike's
 * own frames count with m_sequence. The rider methods lock the state mutex themselves; apply does
 * not, so it must be entered with the mutex held.
 */
#include "WattbikePeripheral.h"

#include <bit>
#include <cmath>
#include <utility>

#include "CommsLog.h"

namespace VXCommDeviceFramework {

namespace {
const std::string kService = "{b4cc1223-bc02-4cae-adb9-1217ad2860d1}";
const std::string kData = "{b4cc1224-bc02-4cae-adb9-1217ad2860d1}";
const std::string kCommand = "{b4cc1225-bc02-4cae-adb9-1217ad2860d1}";
constexpr std::uint8_t kDeviceInfo = 0x03;

// Reads bytes[at] to bytes[at + 3] without a bounds check, so callers test the frame size first.
// The bytes 3F 80 00 00 give 0x3F800000, which is 1.0.
float floatBigEndian(const std::vector<std::uint8_t>& bytes, std::size_t at)
{
    std::uint32_t bits = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        bits = (bits << 8) | bytes[at + i];
    }
    return std::bit_cast<float>(bits);
}

// Appends the lowest byte first, the reverse of floatBigEndian: 1.0 goes out as 00 00 80 3F.
void putFloatLittleEndian(std::vector<std::uint8_t>& out, float value)
{
    const auto bits = std::bit_cast<std::uint32_t>(value);
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<std::uint8_t>((bits >> (8 * i)) & 0xFF));
    }
}
} // namespace

WattbikePeripheral::WattbikePeripheral(Advertisement advertisement, const Information& information, std::uint32_t seed)
    : PoweredVendorTrainer(std::move(advertisement), information, seed)
{
    addService(Service{kService,
                       {Characteristic{kData, GATT_NOTIFY, {}, std::chrono::milliseconds{0}},
                        Characteristic{kCommand, GATT_WRITE_WITHOUT_RESPONSE, {}, std::chrono::milliseconds{0}}}});
}

int WattbikePeripheral::gear() const
{
    std::lock_guard guard(stateMutex());
    return m_gear;
}

void WattbikePeripheral::shiftOnBike(int gear)
{
    std::lock_guard guard(stateMutex());
    m_gear = gear;
    // m_sequence is eight bits wide, so it wraps from 255 to 0.
    notify({m_sequence++, kDeviceInfo, 0xB6, static_cast<std::uint8_t>(gear), 0x00});
}

void WattbikePeripheral::setTargetOnBike(int watts)
{
    std::lock_guard guard(stateMutex());
    model().setTargetPower(watts);
    notify(targetFrame(m_sequence++, watts, true));
}

void WattbikePeripheral::pressRightButton(int code)
{
    std::lock_guard guard(stateMutex());
    notify({m_sequence++, kDeviceInfo, 0xF0, static_cast<std::uint8_t>(code)});
}

std::optional<VirtualPeripheral::WriteResult> WattbikePeripheral::handleWrite(const std::string& service,
                                                                              const std::string& characteristic,
                                                                              const std::vector<std::uint8_t>& bytes)
{
    if (service != kService || characteristic != kCommand) {
        return std::nullopt;
    }
    // A refused command still returns a normal result, since a write without response cannot
    // report failure; the refused count and the log line are its traces.
    if (!apply(bytes)) {
        countRefused();
        logDebug("Simulated Wattbike {}: command of {} bytes refused", identifier(), bytes.size());
    }
    return WriteResult{}; // written without response: the bike answers on its data characteristic
}

bool WattbikePeripheral::apply(const std::vector<std::uint8_t>& bytes)
{
    // Three bytes are the least that hold sequence, marker and code. Each case then checks its
    // exact length before touching any state, so a refused frame changes nothing and gets no
    // answer.
    if (bytes.size() < 3 || bytes[1] != kDeviceInfo) {
        return false;
    }
    const std::uint8_t sequence = bytes[0];
    const std::uint8_t code = bytes[2];
    switch (code) {
    case 0x39:
        if (bytes.size() != 5) {
            return false;
        }
        notify({sequence, kDeviceInfo, 0x39});
        return true;
    case 0xB5:
        if (bytes.size() != 4) {
            return false;
        }
        m_gear = bytes[3];
        notify({sequence, kDeviceInfo, 0xB5, bytes[3], 0x01});
        return true;
    case 0xB9: {
        if (bytes.size() != 6 || bytes[3] != 0x02) {
            return false;
        }
        // Low byte first: 2C 01 is 300 W. Two frames follow with the command's sequence number,
        // the acknowledgement and then the target now in force.
        const int watts = bytes[4] | (bytes[5] << 8);
        model().setTargetPower(watts);
        notify({sequence, kDeviceInfo, 0xB9});
        notify(targetFrame(sequence, watts, false));
        return true;
    }
    case 0xB7: {
        if (bytes.size() != 7) {
            return false;
        }
        const float grade = floatBigEndian(bytes, 3);
        // NaN and infinity are valid bit patterns in the frame and must not reach the model.
        if (!std::isfinite(grade)) {
            return false;
        }
        changeRoad([&](TrainerModel::Road& road) { road.grade = grade; });
        // The grade comes back in the opposite byte order to the one it arrived in.
        std::vector<std::uint8_t> reply{sequence, kDeviceInfo, 0xB7};
        putFloatLittleEndian(reply, grade);
        notify(std::move(reply));
        return true;
    }
    case 0xBB: {
        if (bytes.size() != 7) {
            return false;
        }
        const float weight = floatBigEndian(bytes, 3);
        if (!std::isfinite(weight) || weight <= 0) {
            return false;
        }
        // The command carries one weight; the second argument stays fixed at 10.0.
        model().setWeights(weight, 10.0);
        std::vector<std::uint8_t> reply{sequence, kDeviceInfo, 0xBC};
        putFloatLittleEndian(reply, weight);
        notify(std::move(reply));
        return true;
    }
    default:
        return false;
    }
}

std::vector<std::uint8_t> WattbikePeripheral::targetFrame(std::uint8_t sequence, int watts, bool onBike) const
{
    // 300 W is 0x012C, so bytes 4 and 5 are 2C 01.
    return {sequence,
            kDeviceInfo,
            0xBA,
            0x00,
            static_cast<std::uint8_t>(watts & 0xFF),
            static_cast<std::uint8_t>((watts >> 8) & 0xFF),
            static_cast<std::uint8_t>(onBike ? 0x00 : 0x01)};
}

void WattbikePeripheral::notify(std::vector<std::uint8_t> bytes)
{
    pushNotification(kService, kData, std::move(bytes));
}

} // namespace VXCommDeviceFramework
