#pragma once

#include "BTLEMsg.h"

namespace VXCommDeviceFramework {

/// A Fitness Machine control-point command: op code and its little-endian parameters (lengths
/// 1, 3 or 7 by op code). A value type; any thread.
class BTLEMsgFM : public BTLEMsg {
public:
    static constexpr int kRequestControl = 0x00;
    static constexpr int kSetTargetInclination = 0x03;
    static constexpr int kSetTargetResistance = 0x04;
    static constexpr int kSetTargetPower = 0x05;
    static constexpr int kStartOrResume = 0x07;
    static constexpr int kSetSimulation = 0x11;
    static constexpr int kSetWheelCircumference = 0x12;
    static constexpr int kResponseCode = 0x80;

    BTLEMsgFM(int opCode, int a, int b, int c, int d);
};

} // namespace VXCommDeviceFramework
