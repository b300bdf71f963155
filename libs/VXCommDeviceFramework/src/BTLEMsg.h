#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>

#include "BTLEServices.h"

namespace VXCommDeviceFramework {

/// One piece of GATT traffic: a notification or read result from a peripheral, a write from a
/// profile, or advertisement data turned into a message. At most 64 payload bytes; the bytes past
/// `length` are zero. Every field is read through the bounds-checked readers, which answer nothing
/// for bytes past `length`, so a short notification can never be read past its end.
/// A value type; vendor messages derive from it and may override `command`.
/// Thread contract: none of its own; copies travel between threads.
class BTLEMsg {
public:
    static constexpr int kMaxLength = 64;

    BTLEMsg() = default;
    /// Copies min(count, 64) bytes of `source` (null: all zero, length still min(count, 64)).
    BTLEMsg(BTLEServiceUUID service, BTLECharacteristicUUID characteristic, const std::uint8_t* source, int count,
            bool requiresResponse);
    /// The UUIDs are looked up in the GATT tables; the stored texts are the tables' texts.
    BTLEMsg(const std::string& service, const std::string& characteristic, const std::uint8_t* source, int count,
            bool requiresResponse);
    virtual ~BTLEMsg() = default;
    BTLEMsg(const BTLEMsg&) = default;
    BTLEMsg& operator=(const BTLEMsg&) = default;
    BTLEMsg(BTLEMsg&&) = default;
    BTLEMsg& operator=(BTLEMsg&&) = default;

    /// The first payload byte (0 when empty): the command a queued write is coalesced by.
    [[nodiscard]] virtual int command() const;

    [[nodiscard]] const std::string& service() const { return m_service; }
    [[nodiscard]] const std::string& characteristic() const { return m_characteristic; }
    [[nodiscard]] BTLEServiceUUID serviceType() const { return m_serviceType; }
    [[nodiscard]] BTLECharacteristicUUID characteristicType() const { return m_characteristicType; }
    [[nodiscard]] const std::uint8_t* payload() const { return m_payload.data(); }
    /// The meaningful bytes only.
    [[nodiscard]] std::span<const std::uint8_t> bytes() const;
    [[nodiscard]] int length() const { return m_length; }
    [[nodiscard]] bool requiresResponse() const { return m_requiresResponse; }
    void requiresResponse(bool required) { m_requiresResponse = required; }
    [[nodiscard]] int rssi() const { return m_rssi; }
    void rssi(int value) { m_rssi = value; }

    /// Whether `width` bytes from `offset` lie within `length`.
    [[nodiscard]] bool has(std::size_t offset, std::size_t width = 1) const;
    // Little-endian readers; nothing when the field does not lie within `length`.
    [[nodiscard]] std::optional<std::uint8_t> u8(std::size_t offset) const;
    [[nodiscard]] std::optional<std::int8_t> s8(std::size_t offset) const;
    [[nodiscard]] std::optional<std::uint16_t> u16(std::size_t offset) const;
    [[nodiscard]] std::optional<std::int16_t> s16(std::size_t offset) const;
    [[nodiscard]] std::optional<std::uint32_t> u24(std::size_t offset) const;
    [[nodiscard]] std::optional<std::uint32_t> u32(std::size_t offset) const;
    [[nodiscard]] std::optional<std::int32_t> s32(std::size_t offset) const;
    // Big-endian readers, for the vendor protocols that use that order.
    [[nodiscard]] std::optional<std::uint16_t> u16be(std::size_t offset) const;
    [[nodiscard]] std::optional<std::int16_t> s16be(std::size_t offset) const;

    /// Characteristic display name, then " xx" per payload byte.
    [[nodiscard]] std::string toString() const;

protected:
    /// For vendor messages that build their payload: writes within the 64 bytes and extends
    /// `length` to cover what was written. Returns false (nothing written) past the end.
    bool put(std::size_t offset, std::uint8_t value);
    /// The low 16 bits of `value` at `offset`, little-endian (as `put`).
    bool putU16(std::size_t offset, int value);
    /// The low 16 bits of `value` at `offset`, big-endian (as `put`).
    bool putU16be(std::size_t offset, int value);
    void setLength(int length);

private:
    void fill(const std::uint8_t* source, int count);

    std::array<std::uint8_t, kMaxLength> m_payload{};
    int m_length = 0;
    std::string m_service;
    std::string m_characteristic = BTLEServices::gattCharacteristicUUID(CHAR_UNKNOWN);
    BTLEServiceUUID m_serviceType = SERVICE_UNKNOWN;
    BTLECharacteristicUUID m_characteristicType = CHAR_UNKNOWN;
    bool m_requiresResponse = false;
    int m_rssi = 0;
};

/// The printed form (leaves the stream in hexadecimal with fill "0").
std::ostream& operator<<(std::ostream& stream, const BTLEMsg& message);

} // namespace VXCommDeviceFramework
