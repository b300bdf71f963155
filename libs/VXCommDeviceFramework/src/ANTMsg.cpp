/*
 * Builds ANT messages from received bytes, vendor bytes or a page number with fields, and reads
 * fields back out of the fixed payload. Field accessors go through byteAt, so a short message
 * yields zeros instead of stray memory. Only the receiving constructor takes a channel from its
 * input; the other two leave it at -1 until it is set.
 */
#include "ANTMsg.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <sstream>

namespace VXCommDeviceFramework {

// The stored length is the full `count`, channel byte included: 9 raw bytes copy 8 into the
// payload and give length 9. With no bytes the channel stays -1.
ANTMsg::ANTMsg(int messageId, const std::uint8_t* raw, int count) : m_length(count), m_messageId(messageId)
{
    if (raw == nullptr || count <= 0) {
        return;
    }
    m_channel = raw[0] & 0x1F;
    const int copy = std::min(count - 1, kMaxPayload);
    if (copy > 0) {
        std::memcpy(m_payload.data(), raw + 1, static_cast<std::size_t>(copy));
    }
}

ANTMsg::ANTMsg(const std::uint8_t* bytes, int count) : m_length(count), m_messageId(kAcknowledgedData)
{
    const int copy = std::clamp(count, 0, kMaxPayload);
    if (bytes != nullptr && copy > 0) {
        std::memcpy(m_payload.data(), bytes, static_cast<std::size_t>(copy));
    }
}

// `set` keeps only the low byte of a value, so 16-bit fields are passed twice, low byte first:
// page 0x31 with b = 1000 (0x3E8) puts 0xE8 in byte 6 and 0x03 in byte 7.
ANTMsg::ANTMsg(int page, int a, int b, int c, int d, int e) : m_length(8), m_messageId(kAcknowledgedData)
{
    auto set = [this](int index, int value) {
        m_payload[static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(value & 0xFF);
    };
    set(0, page);
    for (int index = 1; index <= 4; ++index) {
        set(index, 0xFF);
    }
    auto tail = [&](int b1, int b2, int b3, int b4, int b5, int b6, int b7) {
        set(1, b1), set(2, b2), set(3, b3), set(4, b4), set(5, b5), set(6, b6), set(7, b7);
    };
    switch (page) {
    case 0x01:
        tail(0xC0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF);
        m_priority = 1;
        break;
    case 0x30:
        tail(a, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, b);
        m_priority = 1;
        m_mode = 3;
        break;
    case 0x31:
        tail(a, 0xFF, 0xFF, 0xFF, 0xFF, b, b >> 8);
        m_priority = 1;
        m_mode = 2;
        break;
    case 0x32:
        tail(a, 0xFF, 0xFF, 0xFF, b, c, d);
        m_priority = 1;
        m_mode = 1;
        break;
    case 0x33:
        tail(a, 0xFF, 0xFF, 0xFF, b, b >> 8, c);
        m_priority = 1;
        m_mode = 1;
        break;
    // `c` spreads 12 bits over two bytes, its low four in the upper half of byte 4: 0x123 gives
    // 0x30, then 0x12. `a` is not used.
    case 0x37:
        tail(b, b >> 8, 0xFF, c << 4, c >> 4, d, e);
        m_priority = 0;
        m_mode = 1;
        break;
    case 0x46:
        tail(0xFF, 0xFF, 0xFF, 0xFF, 5, b, 1);
        m_priority = 1;
        break;
    // 0xBC only selects this layout: the page number written is 0x46, with other values in bytes 5
    // and 7 than case 0x46.
    case 0xBC:
        set(0, 0x46);
        tail(0xFF, 0xFF, 0xFF, 0xFF, 0, b, 0);
        m_priority = 1;
        break;
    default:
        break;
    }
}

int ANTMsg::byteAt(int index) const
{
    if (index < 0 || index >= kMaxPayload) {
        return 0;
    }
    return m_payload[static_cast<std::size_t>(index)];
}

int ANTMsg::u16At(int index) const
{
    return byteAt(index) | (byteAt(index + 1) << 8);
}

// A byte 15 of 0x40 gives 64 - 128 = -64. The sum is at most -1, so 0 can only mean that no
// strength was carried.
int ANTMsg::rssi() const
{
    if ((byteAt(8) & 0x40) == 0) {
        return 0;
    }
    return static_cast<std::int8_t>(byteAt(15)) - 128;
}

std::string ANTMsg::toString() const
{
    std::ostringstream stream;
    stream << *this;
    return stream.str();
}

std::ostream& operator<<(std::ostream& stream, const ANTMsg& message)
{
    stream << std::hex << std::setfill('0') << std::setw(2) << message.messageId() << ' ' << std::setw(2)
           << static_cast<std::uint32_t>(message.channel());
    const int count = std::clamp(message.length(), 0, ANTMsg::kMaxPayload);
    for (int index = 0; index < count; ++index) {
        stream << ' ' << std::setw(2) << message.byteAt(index);
    }
    return stream;
}

std::string ANTMsg::productSerialText() const
{
    const auto serial = static_cast<std::uint32_t>(byteAt(4)) | (static_cast<std::uint32_t>(byteAt(5)) << 8) |
                        (static_cast<std::uint32_t>(byteAt(6)) << 16) | (static_cast<std::uint32_t>(byteAt(7)) << 24);
    return serialText(serial);
}

// 123456 (0x0001E240) gives "00-00-00-01-e2-40". The width is set again for each byte because a
// stream drops it after one output.
std::string ANTMsg::serialText(std::uint32_t serial)
{
    std::ostringstream text;
    text << "00-00" << std::hex << std::setfill('0');
    for (const int shift : {24, 16, 8, 0}) {
        text << '-' << std::setw(2) << ((serial >> shift) & 0xFFU);
    }
    return text.str();
}

} // namespace VXCommDeviceFramework
