#pragma once

#include "BTLEMsg.h"

namespace VXCommDeviceFramework {

/// A trainer-control command of the Wahoo trainers, or a response to one. Commands are 8 bytes
/// (unused bytes 0), written with response to the vendor characteristic inside Cycling Power;
/// values are unsigned 16-bit little-endian. Responses: byte 1 the command, byte 3 the status.
/// A value type; any thread.
class BTLEMsgWahoo : public BTLEMsg {
public:
    static constexpr int kLength = 8;
    static constexpr int kTargetPower = 0x42;
    static constexpr int kSimulation = 0x43;
    static constexpr int kResistance = 0x44;
    static constexpr int kGrade = 0x46;
    static constexpr int kWindSpeed = 0x47;
    static constexpr int kWheelCircumference = 0x48;

    /// A received response.
    explicit BTLEMsgWahoo(const BTLEMsg& received) : BTLEMsg(received) {}
    /// A command: 0x42, 0x44, 0x46, 0x47 and 0x48 carry `a` in bytes 1-2; 0x43 carries a, b, c in
    /// bytes 1-2, 3-4, 5-6. Any other opcode is logged and leaves only the opcode byte.
    BTLEMsgWahoo(BTLEServiceUUID service, BTLECharacteristicUUID characteristic, int opcode, int a, int b = 0,
                 int c = 0);

    /// Byte 1 of a response (0 when absent).
    [[nodiscard]] int responseCommand() const;
    /// Byte 3 of a response masked with 0x7F (0 when absent).
    [[nodiscard]] int status() const;
};

} // namespace VXCommDeviceFramework
