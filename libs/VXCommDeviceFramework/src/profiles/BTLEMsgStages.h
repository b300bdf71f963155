#pragma once

#include <cstdint>
#include <string>

#include "BTLEMsg.h"

namespace VXCommDeviceFramework {

/// First byte of every Stages configuration command and reply.
enum StagesConfigOpCode : int {
    SetGetUserAndEquipmentWeight = 3,
    ZeroResetOfPowerMeter = 6,
    BatteryStatus = 7,
    PowerEvents = 8,
    Gear = 12,
    FWVersion = 13,
    BikeStatus = 14,
    ErrorHandling = 0xFE,
};

/// A button's state in one button notification.
enum StagesButtonState : int {
    STAGES_BUTTON_NONE = 0,
    STAGES_BUTTON_PRESSED = 1,
    STAGES_BUTTON_HOLD = 2,
    STAGES_BUTTON_RELEASED = 3
};

/// Masks of the bike's buttons in the pressed, hold and released lists.
enum StagesButtonsMaskValues : std::uint16_t {
    STAGES_L1 = 0x1,
    STAGES_L2 = 0x2,
    STAGES_L3 = 0x4,
    STAGES_R1 = 0x8,
    STAGES_R2 = 0x10,
    STAGES_R3 = 0x20,
    STAGES_A1 = 0x40,
    STAGES_A2 = 0x80,
    STAGES_B1 = 0x100,
    STAGES_B2 = 0x200,
    STAGES_C1 = 0x400,
    STAGES_C2 = 0x800,
    STAGES_D1 = 0x1000,
    STAGES_D2 = 0x2000,
};

/// A command to, or a reply from, the Stages configuration service: opcode, option, then the
/// opcode's fields (little-endian). Commands are written without response to the command
/// characteristic. Reply fields sit at fixed positions; a field past the reply's end reads 0.
/// A value type; any thread.
class BTLEMsgStagesConfig : public BTLEMsg {
public:
    /// 4 bytes: opcode, option, `value` (battery and power-event requests only, else 0), 0.
    BTLEMsgStagesConfig(int opcode, int option, int value);
    /// 6 bytes: opcode, option, then for the weights opcode `a` and `b` in 16 bits each.
    BTLEMsgStagesConfig(int opcode, int option, int a, int b);
    explicit BTLEMsgStagesConfig(const BTLEMsg& received) : BTLEMsg(received) {}

    /// Opcode and option together: two requests of one opcode are distinct writes.
    [[nodiscard]] int command() const override { return (byte(0) << 8) | byte(1); }

    [[nodiscard]] int opcode() const { return byte(0); }
    [[nodiscard]] int option() const { return byte(1); }
    /// The byte at `offset`, 0 past the end.
    [[nodiscard]] int byte(std::size_t offset) const { return u8(offset).value_or(0); }
    /// The 16-bit field at `offset`, 0 when it does not lie within the reply.
    [[nodiscard]] int word(std::size_t offset) const { return u16(offset).value_or(0); }
    [[nodiscard]] std::uint32_t dword(std::size_t offset) const { return u32(offset).value_or(0); }
    /// kg, 0..655.35.
    [[nodiscard]] float userWeight() const { return static_cast<float>(word(2)) / 100.0F; }
    [[nodiscard]] float equipmentWeight() const { return static_cast<float>(word(4)) / 100.0F; }
    /// Gears mode when the mode byte is below 2; coefficient mode when its bit 1 is set.
    [[nodiscard]] bool isGearsMode() const { return byte(2) < 2; }
    [[nodiscard]] bool isCoefficientMode() const { return (byte(2) & 0x02) != 0; }
    [[nodiscard]] float gearsCoefficient() const { return static_cast<float>(word(5)) / 1000.0F; }
    /// The version text of a verbose firmware reply: bytes 4 to the end (empty when shorter).
    [[nodiscard]] std::string FWPowerMeterVersion() const;
};

/// The button-states notification: 16-bit flags (bit 0 pressed list present, bit 1 hold list,
/// bit 2 released list), then each present list as a 16-bit button mask, in that order.
/// A value type; any thread.
class BTLEMsgStagesButtonsTrainer : public BTLEMsg {
public:
    explicit BTLEMsgStagesButtonsTrainer(const BTLEMsg& received) : BTLEMsg(received) {}

    [[nodiscard]] int flags() const { return u16(0).value_or(0); }
    /// Pressed when the pressed list has the button, else hold, else released, else none. A
    /// list the notification is too short for counts as empty.
    [[nodiscard]] StagesButtonState buttonState(std::uint16_t mask) const;
};

/// The analog triggers notification: left at bytes 0-1, right at 2-3 (0 when absent).
class BTLEMsgStagesAnalogInputsTrainer : public BTLEMsg {
public:
    explicit BTLEMsgStagesAnalogInputsTrainer(const BTLEMsg& received) : BTLEMsg(received) {}
    [[nodiscard]] int leftAnalogTrigger() const { return u16(0).value_or(0); }
    [[nodiscard]] int rightAnalogTrigger() const { return u16(2).value_or(0); }
};

} // namespace VXCommDeviceFramework
