#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "ANTMsg.h"

namespace VXCommDeviceFramework {

/// Pages of the maker's Corsa trainer. Outgoing command pages (acknowledged, priority 1, mode 1):
/// type, the 3-byte guard, then the value big-endian (lower-numbered byte high): 3 total weight
/// kg (one byte), 4 slope in 0.01 % and 6 wind speed in km/h (sign byte, 16-bit magnitude), 5 and
/// 7 a value in thousandths (16 bits). Values are held within their fields, never wrapped.
/// Incoming: speed (0.1 km/h), cadence, power (0.1 W), temperature, firmware version text.
/// A value type; any thread.
class AntMsgVexloCorsa : public ANTMsg {
public:
    enum Type : int { kWeight = 3, kSlope = 4, kRolling = 5, kWindSpeed = 6, kDrafting = 7 };
    using Guard = std::array<std::uint8_t, 3>;

    AntMsgVexloCorsa(int type, int value, const Guard& guard);
    explicit AntMsgVexloCorsa(const ANTMsg& received) : ANTMsg(received) {}

    /// m/s.
    [[nodiscard]] float speed() const { return static_cast<float>(u16be(4)) / 36.0F; }
    [[nodiscard]] int cadence() const { return byteAt(4); }
    /// W.
    [[nodiscard]] float power() const { return static_cast<float>(u16be(4)) * 0.1F; }
    [[nodiscard]] float temperature() const { return static_cast<float>(u16be(4)) * 0.1F; }
    /// "10·d4 + d5" "." "10·d6 + d7", dk the byte's distance from "0" as a signed byte.
    [[nodiscard]] std::string version() const;
    [[nodiscard]] std::string serialNumber() const;
    /// The byte minus "0", as a signed 8-bit value.
    [[nodiscard]] static int ascii(int byte);

private:
    [[nodiscard]] int u16be(int index) const { return (byteAt(index) << 8) | byteAt(index + 1); }
};

} // namespace VXCommDeviceFramework
