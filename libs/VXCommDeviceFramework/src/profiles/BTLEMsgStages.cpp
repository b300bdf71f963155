/*
 * Builds Stages configuration requests of a fixed 4 or 6 bytes and decodes two kinds of incoming
 * data: firmware text and button lists whose positions depend on the flags.
 */
#include "profiles/BTLEMsgStages.h"

namespace VXCommDeviceFramework {

BTLEMsgStagesConfig::BTLEMsgStagesConfig(int opcode, int option, int value)
    : BTLEMsg(SERVICE_STAGES_CONFIG, CHAR_STAGES_COMMAND, nullptr, 4, false)
{
    put(0, static_cast<std::uint8_t>(opcode & 0xFF));
    put(1, static_cast<std::uint8_t>(option & 0xFF));
    // For any other opcode the value argument is ignored.
    if (opcode == BatteryStatus || opcode == PowerEvents) {
        put(2, static_cast<std::uint8_t>(value & 0xFF));
    }
}

BTLEMsgStagesConfig::BTLEMsgStagesConfig(int opcode, int option, int a, int b)
    : BTLEMsg(SERVICE_STAGES_CONFIG, CHAR_STAGES_COMMAND, nullptr, 6, false)
{
    put(0, static_cast<std::uint8_t>(opcode & 0xFF));
    put(1, static_cast<std::uint8_t>(option & 0xFF));
    if (opcode == SetGetUserAndEquipmentWeight) {
        putU16(2, a);
        putU16(4, b);
    }
}

std::string BTLEMsgStagesConfig::FWPowerMeterVersion() const
{
    // The text begins at byte 4; returning early also keeps the start iterator below within the
    // message.
    if (length() <= 4) {
        return {};
    }
    const auto all = bytes();
    return {all.begin() + 4, all.end()};
}

StagesButtonState BTLEMsgStagesButtonsTrainer::buttonState(std::uint16_t mask) const
{
    const int present = flags();
    const bool pressed = (present & 0x1) != 0;
    const bool hold = (present & 0x2) != 0;
    const bool released = (present & 0x4) != 0;
    // A list counts only if its flag is set; one cut off by the end of the message reads as 0 and
    // matches no button.
    const auto has = [&](bool listPresent, std::size_t at) { return listPresent && (u16(at).value_or(0) & mask) != 0; };
    if (has(pressed, 2)) {
        return STAGES_BUTTON_PRESSED;
    }
    // Absent lists take no space, so each offset depends on the flags before it. With flags 0x5
    // the pressed list is at 2 and the released list at 4; with 0x7 the released list is at 6.
    if (has(hold, 2 + (pressed ? 2 : 0))) {
        return STAGES_BUTTON_HOLD;
    }
    if (has(released, 2 + (pressed ? 2 : 0) + (hold ? 2 : 0))) {
        return STAGES_BUTTON_RELEASED;
    }
    return STAGES_BUTTON_NONE;
}

} // namespace VXCommDeviceFramework
