/*
 * Wraps an ANT page in a serial frame for the trainer, and takes the ANT message back out of the
 * frames it notifies. The constructor fills header, page and checksum in turn; getAntMsg and
 * command both read through unwrap, so a built frame and a received one are parsed alike.
 */
#include "profiles/BTLEMsgTacx.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace VXCommDeviceFramework {

namespace {
constexpr std::uint8_t kSync = 0xA4;
constexpr std::uint8_t kMessageLength = 0x09;
constexpr std::uint8_t kChannel = 0xFF;
constexpr int kHeaderLength = 3;
constexpr int kPageLength = 8;
} // namespace

BTLEMsgTacx::BTLEMsgTacx(const ANTMsg& page, BTLECharacteristicUUID characteristic)
    : BTLEMsg(SERVICE_TACX, characteristic, nullptr, 0, true)
{
    put(0, kSync);
    put(1, kMessageLength);
    put(2, static_cast<std::uint8_t>(ANTMsg::kAcknowledgedData));
    put(3, kChannel);
    for (int index = 0; index < kPageLength; ++index) {
        put(static_cast<std::size_t>(4 + index), static_cast<std::uint8_t>(page.byteAt(index)));
    }
    // The zero stretches the frame to its full length first: checksum skips whatever byte is last,
    // which would otherwise be the last page byte.
    put(kFrameLength - 1, 0);
    put(kFrameLength - 1, static_cast<std::uint8_t>(checksum()));
}

int BTLEMsgTacx::checksum() const
{
    int sum = 0;
    const auto frame = bytes();
    for (std::size_t index = 0; index + 1 < frame.size(); ++index) {
        sum ^= frame[index];
    }
    return sum;
}

ANTMsg BTLEMsgTacx::getAntMsg() const
{
    return unwrap(*this);
}

int BTLEMsgTacx::command() const
{
    return getAntMsg().command();
}

ANTMsg BTLEMsgTacx::unwrap(const BTLEMsg& frame)
{
    const auto bytes = frame.bytes();
    if (bytes.size() < static_cast<std::size_t>(kHeaderLength)) {
        ANTMsg empty;
        empty.deviceType(kFecDeviceType);
        return empty;
    }
    // A full 13-byte frame has 10 bytes here; its length byte of 9 limits the count to the channel
    // and page, leaving the checksum out.
    const int available = static_cast<int>(bytes.size()) - kHeaderLength;
    // Trust the length byte only as far as the frame and the message reach.
    const int count = std::min({static_cast<int>(bytes[1]), available, 1 + ANTMsg::kMaxPayload});
    ANTMsg msg(bytes[2], count > 0 ? bytes.data() + kHeaderLength : nullptr, count);
    msg.deviceType(kFecDeviceType);
    return msg;
}

} // namespace VXCommDeviceFramework
