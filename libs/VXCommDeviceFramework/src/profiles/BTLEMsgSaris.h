#pragma once

#include "BTLEMsg.h"

namespace VXCommDeviceFramework {

/// A trainer-control command of the Saris trainers (the Wahoo command set, each command only as
/// long as its values), or a response to one (byte 1 the command, byte 2 the status). Written
/// with response to the vendor characteristic inside Cycling Power; values unsigned 16-bit
/// little-endian.
/// A value type; any thread.
class BTLEMsgSaris : public BTLEMsg {
public:
    static constexpr int kTargetPower = 0x42;
    static constexpr int kUserConfig = 0x43;
    static constexpr int kRolling = 0x45;
    static constexpr int kGrade = 0x46;
    static constexpr int kWindSpeed = 0x47;
    static constexpr int kWheelCircumference = 0x48;
    /// Status of a response that asks for a setting the trainer lacks.
    static constexpr int kNeedsSetting = 0x40;

    /// A received response.
    explicit BTLEMsgSaris(const BTLEMsg& received) : BTLEMsg(received) {}
    /// A command: 0x43 carries a, b, c (7 bytes); the others carry a (3 bytes). Any other opcode
    /// is logged and leaves an 8-byte message holding only the opcode.
    BTLEMsgSaris(int opcode, int a, int b = 0, int c = 0);

    /// Byte 1 of a response (0 when absent).
    [[nodiscard]] int id() const;
    /// Byte 2 of a response masked with 0x7F (0 when absent).
    [[nodiscard]] int status() const;
};

} // namespace VXCommDeviceFramework
