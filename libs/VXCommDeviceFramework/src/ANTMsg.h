#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace VXCommDeviceFramework {

/// One ANT serial message: a received channel response, event or data message (8 data bytes
/// plus the extended channel-id data), or a page the library sends. At most 24 payload bytes;
/// the rest stay zero, so every accessor stays within the payload. Copied by value.
/// Thread contract: none of its own; copies travel between threads.
class ANTMsg {
public:
    static constexpr int kMaxPayload = 24;
    static constexpr int kAcknowledgedData = 0x4F;
    static constexpr int kBroadcastData = 0x4E;

    ANTMsg() = default;
    /// A received message: raw byte 0 is the channel (low five bits), bytes 1.. the payload.
    ANTMsg(int messageId, const std::uint8_t* raw, int count);
    /// Acknowledged data built from bytes (vendor messages).
    ANTMsg(const std::uint8_t* bytes, int count);
    /// An outgoing data page (see the page table: 0x01, 0x30-0x33, 0x37, 0x46, 0xBC).
    ANTMsg(int page, int a, int b, int c, int d, int e);

    [[nodiscard]] int messageId() const { return m_messageId; }
    [[nodiscard]] int channel() const { return m_channel; }
    void channel(int channel) { m_channel = channel; }
    [[nodiscard]] const std::uint8_t* payload() const { return m_payload.data(); }
    [[nodiscard]] std::uint8_t* payload() { return m_payload.data(); }
    [[nodiscard]] int length() const { return m_length; }
    void setLength(int length) { m_length = length; }
    [[nodiscard]] int priority() const { return m_priority; }
    void setPriority(int priority) { m_priority = priority; }
    [[nodiscard]] int mode() const { return m_mode; }
    void setMode(int mode) { m_mode = mode; }

    /// Payload byte `index` (0 past the payload).
    [[nodiscard]] int byteAt(int index) const;
    /// Little-endian 16-bit field at `index` (0 past the payload).
    [[nodiscard]] int u16At(int index) const;

    [[nodiscard]] int pageId() const { return byteAt(0) & 0x7F; }
    [[nodiscard]] int pageIdByte() const { return byteAt(0); }
    [[nodiscard]] int burstPageId() const { return byteAt(1); }
    [[nodiscard]] int deviceType() const { return byteAt(11); }
    void deviceType(int type) { m_payload[11] = static_cast<std::uint8_t>(type); }
    [[nodiscard]] int deviceNumber() const { return u16At(9); }
    [[nodiscard]] int numChannels() const { return m_channel; }
    [[nodiscard]] int numNetworks() const { return byteAt(0); }
    [[nodiscard]] int command() const { return byteAt(0); }
    [[nodiscard]] int error() const { return byteAt(1); }
    [[nodiscard]] int event() const { return byteAt(1); }
    /// Signal strength in dBm when the extended data carries it (bit 0x40 of byte 8), else 0.
    [[nodiscard]] int rssi() const;
    [[nodiscard]] int manufacturerTrainer() const { return u16At(4); }
    [[nodiscard]] int modelTrainer() const { return u16At(6); }
    [[nodiscard]] int hwVersion() const { return byteAt(3); }
    [[nodiscard]] int manufacturerANTP() const { return byteAt(1); }
    [[nodiscard]] int requestedPage() const { return byteAt(6); }
    /// Product information page (81): the serial number as "00-00" then its four bytes, most
    /// significant first, as lower-case hexadecimal joined by "-".
    [[nodiscard]] std::string productSerialText() const;
    /// The same text for a 32-bit serial number.
    [[nodiscard]] static std::string serialText(std::uint32_t serial);
    void burstSequenceNumber(int sequence) { m_payload[2] = static_cast<std::uint8_t>(sequence); }

    /// "id channel bytes..." in two-digit lower-case hexadecimal.
    [[nodiscard]] std::string toString() const;

    /// Messages compare by length only (kept for the send queue's duplicate check).
    friend bool operator==(const ANTMsg& left, const ANTMsg& right) { return left.m_length == right.m_length; }

private:
    std::array<std::uint8_t, kMaxPayload> m_payload{};
    int m_length = 0;
    int m_messageId = 0;
    int m_channel = -1;
    int m_priority = 0;
    int m_mode = 0;
};

std::ostream& operator<<(std::ostream& stream, const ANTMsg& message);

} // namespace VXCommDeviceFramework
