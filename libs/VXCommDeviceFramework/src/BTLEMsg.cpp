/*
 * Keeps a GATT message's payload and length consistent, and reads and writes fields in it. Both
 * constructors end in `fill`, which sets bytes and length together; the text one first maps its
 * UUIDs to table numbers. The readers pass through `has`, and the signed ones reinterpret the
 * result of their unsigned partner. Writers pass through `put`, which grows the length as it goes.
 */
#include "BTLEMsg.h"

#include <algorithm>
#include <cstring>
#include <iomanip>
#include <sstream>

namespace VXCommDeviceFramework {

// A number without a table row is stored as unknown. The service test looks for an empty UUID, the
// characteristic test for the name "<unknown>", because the two lookups answer a missing row
// differently. Characteristic 7, for example, becomes CHAR_UNKNOWN.
BTLEMsg::BTLEMsg(BTLEServiceUUID service, BTLECharacteristicUUID characteristic, const std::uint8_t* source, int count,
                 bool requiresResponse)
    : m_service(BTLEServices::gattServiceUUID(service)),
      m_characteristic(BTLEServices::gattCharacteristicUUID(characteristic)),
      m_serviceType(BTLEServices::gattServiceUUID(service).empty() ? SERVICE_UNKNOWN : service),
      m_characteristicType(BTLEServices::gattCharacteristicName(characteristic) == "<unknown>" ? CHAR_UNKNOWN
                                                                                               : characteristic),
      m_requiresResponse(requiresResponse)
{
    fill(source, count);
}

// A UUID text that matches no row is not kept: the service text becomes empty and the
// characteristic text "<unknown>".
BTLEMsg::BTLEMsg(const std::string& service, const std::string& characteristic, const std::uint8_t* source, int count,
                 bool requiresResponse)
    : BTLEMsg(BTLEServices::gattServiceType(service), BTLEServices::gattCharacteristicType(characteristic), source,
              count, requiresResponse)
{}

void BTLEMsg::fill(const std::uint8_t* source, int count)
{
    m_length = std::clamp(count, 0, kMaxLength);
    // Zeroing everything first keeps the bytes past the length zero, which `put` relies on when it
    // extends the length over a gap.
    m_payload.fill(0);
    if (source != nullptr && m_length > 0) {
        std::memcpy(m_payload.data(), source, static_cast<std::size_t>(m_length));
    }
}

int BTLEMsg::command() const
{
    return m_length > 0 ? m_payload[0] : 0;
}

std::span<const std::uint8_t> BTLEMsg::bytes() const
{
    // The span points into this message, so it must not outlive it, and its size stays that of the
    // moment of the call.
    return {m_payload.data(), static_cast<std::size_t>(m_length)};
}

bool BTLEMsg::has(std::size_t offset, std::size_t width) const
{
    const auto length = static_cast<std::size_t>(m_length);
    // Written as a subtraction because `offset + width` could wrap for a huge offset; checking
    // `width` first keeps the difference from going below zero. With length 4 and width 2, offsets
    // 0 to 2 pass and 3 fails.
    return width <= length && offset <= length - width;
}

std::optional<std::uint8_t> BTLEMsg::u8(std::size_t offset) const
{
    if (!has(offset, 1)) {
        return std::nullopt;
    }
    return m_payload[offset];
}

std::optional<std::int8_t> BTLEMsg::s8(std::size_t offset) const
{
    const auto value = u8(offset);
    if (!value) {
        return std::nullopt;
    }
    // Same bits read as two's complement: 0xFE becomes -2.
    return static_cast<std::int8_t>(*value);
}

std::optional<std::uint16_t> BTLEMsg::u16(std::size_t offset) const
{
    if (!has(offset, 2)) {
        return std::nullopt;
    }
    // Bytes 34 12 give 0x1234.
    return static_cast<std::uint16_t>(m_payload[offset] | (m_payload[offset + 1] << 8));
}

std::optional<std::int16_t> BTLEMsg::s16(std::size_t offset) const
{
    const auto value = u16(offset);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(*value);
}

std::optional<std::uint32_t> BTLEMsg::u24(std::size_t offset) const
{
    if (!has(offset, 3)) {
        return std::nullopt;
    }
    return static_cast<std::uint32_t>(m_payload[offset]) | (static_cast<std::uint32_t>(m_payload[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(m_payload[offset + 2]) << 16);
}

std::optional<std::uint32_t> BTLEMsg::u32(std::size_t offset) const
{
    if (!has(offset, 4)) {
        return std::nullopt;
    }
    // Each byte is widened to unsigned before shifting; as a plain int, a top byte of 0x80 or more
    // would land in the sign bit.
    return static_cast<std::uint32_t>(m_payload[offset]) | (static_cast<std::uint32_t>(m_payload[offset + 1]) << 8) |
           (static_cast<std::uint32_t>(m_payload[offset + 2]) << 16) |
           (static_cast<std::uint32_t>(m_payload[offset + 3]) << 24);
}

std::optional<std::int32_t> BTLEMsg::s32(std::size_t offset) const
{
    const auto value = u32(offset);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*value);
}

std::optional<std::uint16_t> BTLEMsg::u16be(std::size_t offset) const
{
    if (!has(offset, 2)) {
        return std::nullopt;
    }
    return static_cast<std::uint16_t>((m_payload[offset] << 8) | m_payload[offset + 1]);
}

std::optional<std::int16_t> BTLEMsg::s16be(std::size_t offset) const
{
    const auto value = u16be(offset);
    if (!value) {
        return std::nullopt;
    }
    return static_cast<std::int16_t>(*value);
}

bool BTLEMsg::put(std::size_t offset, std::uint8_t value)
{
    if (offset >= static_cast<std::size_t>(kMaxLength)) {
        return false;
    }
    m_payload[offset] = value;
    // The bound above is the capacity, not the length, so bytes may be written in any order.
    // Writing offset 5 of an empty message makes the length 6 with bytes 0 to 4 zero; rewriting an
    // earlier byte leaves the length alone.
    m_length = std::max(m_length, static_cast<int>(offset) + 1);
    return true;
}

bool BTLEMsg::putU16(std::size_t offset, int value)
{
    // Masking keeps the low 16 bits of negative values too: -2 is written as FE FF.
    return put(offset, static_cast<std::uint8_t>(value & 0xFF)) &&
           put(offset + 1, static_cast<std::uint8_t>((value >> 8) & 0xFF));
}

bool BTLEMsg::putU16be(std::size_t offset, int value)
{
    return put(offset, static_cast<std::uint8_t>((value >> 8) & 0xFF)) &&
           put(offset + 1, static_cast<std::uint8_t>(value & 0xFF));
}

void BTLEMsg::setLength(int length)
{
    const int bounded = std::clamp(length, 0, kMaxLength);
    // Wiping the cut-off bytes means that a later growth shows zeros, not old data.
    for (int index = bounded; index < kMaxLength; ++index) {
        m_payload[static_cast<std::size_t>(index)] = 0;
    }
    m_length = bounded;
}

std::string BTLEMsg::toString() const
{
    std::ostringstream stream;
    stream << *this;
    return stream.str();
}

std::ostream& operator<<(std::ostream& stream, const BTLEMsg& message)
{
    stream << BTLEServices::gattCharacteristicName(message.characteristic());
    stream << std::hex << std::setfill('0');
    for (const auto byte : message.bytes()) {
        // `setw` lasts for one output only, so it is repeated per byte; the cast makes the stream
        // print a number instead of a character.
        stream << ' ' << std::setw(2) << static_cast<int>(byte);
    }
    return stream;
}

} // namespace VXCommDeviceFramework
