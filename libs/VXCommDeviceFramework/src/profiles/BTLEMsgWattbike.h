#pragma once

#include <cstdint>
#include <optional>

#include "BTLEMsg.h"

namespace VXCommDeviceFramework {

/// Command codes of the Wattbike vendor protocol (byte 2 of every command and reply).
enum WattbikeCmd : int {
    CMD_INIT = 0x39,
    CMD_SET_GEAR = 0xB5,
    CMD_GEAR_CHANGED = 0xB6,
    CMD_SET_SLOPE = 0xB7,
    CMD_SLOPE_CHANGED = 0xB8,
    CMD_SET_ERG = 0xB9,
    CMD_TARGET_POWER = 0xBA,
    CMD_SET_USER_WEIGHT = 0xBB,
    CMD_USER_WEIGHT_CHANGED = 0xBC,
    CMD_LEFT_BUTTON = 0xC9,
    CMD_RIGHT_BUTTON = 0xF0,
};

/// A handlebar button as the right-button reply reports it.
enum WattbikeButton : int {
    WATTBIKE_BUTTON_NONE = 0,
    WATTBIKE_BUTTON_1 = 1,
    WATTBIKE_BUTTON_2 = 2,
    WATTBIKE_BUTTON_4 = 4
};

/// One command or reply of the Wattbike vendor service: sequence number, 0x03, command code, then
/// the command's fields. Commands are written without response to the command characteristic.
/// Reply accessors answer nothing when the reply is too short for their field.
/// A value type; any thread.
class BTLEMsgWattbike : public BTLEMsg {
public:
    /// 0x39 (initialise), 0xB5 (gear, the value's low 8 bits) and 0xB9 (ERG target, watts in 16
    /// bits); any other code: 5 bytes, the last two 0. The caller clamps the value to its field.
    BTLEMsgWattbike(int sequence, WattbikeCmd command, int value);
    /// The 7-byte float layout (most significant byte first), for any code.
    BTLEMsgWattbike(int sequence, WattbikeCmd command, float value);
    /// A received reply.
    explicit BTLEMsgWattbike(const BTLEMsg& received) : BTLEMsg(received) {}

    [[nodiscard]] std::optional<int> serialNumber() const;
    [[nodiscard]] std::optional<int> deviceInfo() const;
    [[nodiscard]] std::optional<int> wattbikeCommand() const;
    [[nodiscard]] std::optional<int> gear() const;
    [[nodiscard]] std::optional<bool> gearChangedInTrainer() const;
    /// Little-endian float at bytes 3-6.
    [[nodiscard]] std::optional<float> slope() const;
    /// 0 when byte 3 is 1, else bytes 4-5.
    [[nodiscard]] std::optional<int> targetPower() const;
    [[nodiscard]] std::optional<bool> ergChangedInTrainer() const;
    [[nodiscard]] std::optional<float> userWeight() const { return slope(); }
    [[nodiscard]] std::optional<WattbikeButton> button() const;

private:
    void header(int sequence, WattbikeCmd command);
};

} // namespace VXCommDeviceFramework
