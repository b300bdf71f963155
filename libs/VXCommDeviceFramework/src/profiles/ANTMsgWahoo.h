#pragma once

#include "ANTMsg.h"

namespace VXCommDeviceFramework {

/// The Wahoo trainers' own ANT pages: accessors for the pages they send (wheel torque, vendor
/// response), and the layout of their 24-byte command burst (which the library never sends).
/// A value type; any thread.
class ANTMsgWahoo : public ANTMsg {
public:
    static constexpr int kBurstLength = 24;

    /// A view of a received page.
    explicit ANTMsgWahoo(const ANTMsg& received) : ANTMsg(received) {}
    /// A command burst: 0x48, opcode, parameter, 0x03, 0xFF x4, eight zeros, then the values
    /// (16-bit little-endian from byte 16): one for 0x42, 0x44, 0x46, 0x47, 0x48, three for 0x43.
    ANTMsgWahoo(int opcode, int parameter, int a, int b = 0, int c = 0);

    /// Payload byte 1: the wheel-event count of a wheel-torque page.
    [[nodiscard]] int wheelRevolutions() const { return byteAt(1); }
    /// Payload byte 1: the command a vendor response answers.
    [[nodiscard]] int command() const { return byteAt(1); }
    /// Payload byte 2 masked with 0x7F.
    [[nodiscard]] int status() const { return byteAt(2) & 0x7F; }
    /// Payload bytes 4-5: the wheel period, 1/2048 s.
    [[nodiscard]] int speedTime() const { return u16At(4); }
    /// Payload bytes 6-7.
    [[nodiscard]] int power() const { return u16At(6); }
};

} // namespace VXCommDeviceFramework
