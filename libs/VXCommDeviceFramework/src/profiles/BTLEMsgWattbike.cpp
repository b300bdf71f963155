/*
 * Encodes commands and decodes replies of the Wattbike service, which share a three-byte header.
 * The constructors write that header and then the fields the command needs. The reply accessors do
 * not check the command code, and several read the same bytes in different ways, so a caller has
 * to look at wattbikeCommand first and then use the accessor that fits.
 */
#include "profiles/BTLEMsgWattbike.h"

#include <bit>
#include <cstring>

namespace VXCommDeviceFramework {

BTLEMsgWattbike::BTLEMsgWattbike(int sequence, WattbikeCmd command, int value)
    : BTLEMsg(SERVICE_WATTBIKE, CHAR_WATTBIKE_COMMAND, nullptr, 0, false)
{
    header(sequence, command);
    switch (command) {
    case CMD_INIT:
        put(3, 0x04);
        put(4, 0x01);
        break;
    case CMD_SET_GEAR:
        put(3, static_cast<std::uint8_t>(value & 0xFF));
        break;
    case CMD_SET_ERG:
        put(3, 0x02);
        putU16(4, value);
        break;
    default:
        put(3, 0);
        put(4, 0);
        break;
    }
}

BTLEMsgWattbike::BTLEMsgWattbike(int sequence, WattbikeCmd command, float value)
    : BTLEMsg(SERVICE_WATTBIKE, CHAR_WATTBIKE_COMMAND, nullptr, 0, false)
{
    header(sequence, command);
    const auto bits = std::bit_cast<std::uint32_t>(value);
    // Shifts of 24, 16, 8 and 0 send the top byte first: 1.0F has the bits 0x3F800000 and goes out
    // as 3F 80 00 00.
    for (std::size_t i = 0; i < 4; ++i) {
        put(3 + i, static_cast<std::uint8_t>((bits >> (24 - 8 * i)) & 0xFF));
    }
}

void BTLEMsgWattbike::header(int sequence, WattbikeCmd command)
{
    put(0, static_cast<std::uint8_t>(sequence & 0xFF));
    put(1, 0x03);
    put(2, static_cast<std::uint8_t>(command & 0xFF));
}

std::optional<int> BTLEMsgWattbike::serialNumber() const
{
    return u8(0);
}

std::optional<int> BTLEMsgWattbike::deviceInfo() const
{
    return u8(1);
}

std::optional<int> BTLEMsgWattbike::wattbikeCommand() const
{
    return u8(2);
}

std::optional<int> BTLEMsgWattbike::gear() const
{
    return u8(3);
}

std::optional<bool> BTLEMsgWattbike::gearChangedInTrainer() const
{
    const auto flag = u8(4);
    // A flag of 0 gives true and any other value false; a reply without byte 4 gives nothing.
    return flag ? std::optional(*flag == 0) : std::nullopt;
}

std::optional<float> BTLEMsgWattbike::slope() const
{
    const auto bits = u32(3);
    return bits ? std::optional(std::bit_cast<float>(*bits)) : std::nullopt;
}

std::optional<int> BTLEMsgWattbike::targetPower() const
{
    const auto off = u8(3);
    if (!off) {
        return std::nullopt;
    }
    // The watts are not read in this case, so a four-byte reply is enough for an answer.
    if (*off == 1) {
        return 0;
    }
    const auto watts = u16(4);
    return watts ? std::optional<int>(*watts) : std::nullopt;
}

std::optional<bool> BTLEMsgWattbike::ergChangedInTrainer() const
{
    const auto flag = u8(6);
    return flag ? std::optional(*flag == 0) : std::nullopt;
}

std::optional<WattbikeButton> BTLEMsgWattbike::button() const
{
    const auto code = u8(3);
    if (!code) {
        return std::nullopt;
    }
    switch (*code) {
    case 1:
        return WATTBIKE_BUTTON_1;
    case 2:
        return WATTBIKE_BUTTON_2;
    case 4:
        return WATTBIKE_BUTTON_4;
    // Other codes, such as 3, count as no button; only a reply without byte 3 gives nothing.
    default:
        return WATTBIKE_BUTTON_NONE;
    }
}

} // namespace VXCommDeviceFramework
