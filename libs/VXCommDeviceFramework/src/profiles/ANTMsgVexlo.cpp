/*
 * Builds the outgoing private pages byte by byte and formats serial numbers from received ones.
 * Each building constructor fills the payload first and calls outgoing last.
 */
#include "profiles/ANTMsgVexlo.h"

#include <fmt/format.h>

#include "PayloadHelper.h"

namespace VXCommDeviceFramework {

ANTMsgVexlo::ANTMsgVexlo(VexloCommand code, CommsProtocolId protocol, const Guard& guard)
{
    if (code != kGuardedCommand) {
        payload()[0] = 0xF1;
        payload()[1] = static_cast<std::uint8_t>(code & 0xFF);
        outgoing(2);
        return;
    }
    payload()[0] = 0xF3;
    // The six guard bytes fill payload 2 to 7 over ANT and 1 to 6 otherwise, leaving one byte of
    // the eight unwritten here.
    const std::size_t first = protocol == PROTOCOL_ANT ? 2 : 1;
    for (std::size_t i = 0; i < guard.size(); ++i) {
        payload()[first + i] = guard[i];
    }
    outgoing(8);
}

ANTMsgVexlo::ANTMsgVexlo(float power, int divisions)
{
    // 250 W becomes 1000, 0x03E8, sent as E8 03; anything above 1000 W is held at 4000.
    const int raw = PayloadHelper::clampRound(power * 4.0F, 0.0F, 4000.0F);
    payload()[0] = 0xEF;
    payload()[1] = static_cast<std::uint8_t>(divisions & 0xFF);
    for (int i = 2; i <= 5; ++i) {
        payload()[i] = 0xFF;
    }
    payload()[6] = static_cast<std::uint8_t>(raw & 0xFF);
    payload()[7] = static_cast<std::uint8_t>((raw >> 8) & 0xFF);
    outgoing(8);
}

// Rebuilds the message from its own payload with the final length. The assignment replaces the
// whole object, so priority and mode must be set after it.
void ANTMsgVexlo::outgoing(int length)
{
    *this = ANTMsgVexlo(ANTMsg(payload(), length));
    setPriority(1);
    setMode(0);
}

std::string ANTMsgVexlo::serialNumber() const
{
    std::string text;
    for (int i = 7; i >= 0; --i) {
        text += fmt::format("{}{:02x}", i == 7 ? "" : "-", byteAt(i));
    }
    return text;
}

std::string ANTMsgVexlo::serialNumberCorsa() const
{
    return fmt::format("00-00-00-{:02x}-{:02x}-{:02x}-{:02x}", byteAt(7), byteAt(6), byteAt(5), byteAt(4));
}

} // namespace VXCommDeviceFramework
