#pragma once

#include "BTLEMsg.h"

namespace VXCommDeviceFramework {

/// A command of the Elite trainers' vendor service, written without response: target power,
/// basic resistance and simulation to the trainer-brake characteristic, rider and bike mass to
/// the system-weight characteristic. Multi-byte values little-endian.
/// A value type; any thread.
class BTLEMsgElite : public BTLEMsg {
public:
    enum Type {
        kTargetPower = 0, ///< 00, watts (16-bit)
        kResistance = 1,  ///< 01, resistance (8-bit)
        kSimulation = 2,  ///< 02, grade (16-bit), rolling, wind coefficient, wind speed, drafting
        kWeights = 3,     ///< rider kg, bike kg
    };

    /// Type 0 uses a, 1 uses a, 2 uses a (16-bit) and b to e (a byte each), 3 uses a and b. Any
    /// other type is logged and leaves the message empty.
    BTLEMsgElite(BTLECharacteristicUUID characteristic, int type, int a, int b = 0, int c = 0, int d = 0, int e = 0,
                 int f = 0);
};

} // namespace VXCommDeviceFramework
