/*
 * Decodes trainer page fields from fixed payload offsets, turning all-ones "not available" markers
 * into -1. The page number is not checked, so the caller must pick the accessor that fits: byte 6
 * is heart rate for hr() but resistance for resistanceLevel().
 */
#include "profiles/ANTMsgTrainer.h"

#include <fmt/format.h>

namespace VXCommDeviceFramework {

namespace {
// 254 is still a real value; 255 becomes -1.
int orUnavailable8(int value)
{
    return value == 0xFF ? -1 : value;
}
} // namespace

int ANTMsgTrainer::speed() const
{
    const int value = u16At(4);
    return value == 0xFFFF ? -1 : value;
}

int ANTMsgTrainer::hr() const
{
    return orUnavailable8(byteAt(6));
}
int ANTMsgTrainer::wheelCircumference() const
{
    return orUnavailable8(byteAt(3));
}
int ANTMsgTrainer::resistanceLevel() const
{
    return orUnavailable8(byteAt(6));
}
int ANTMsgTrainer::bikeCadence() const
{
    return orUnavailable8(byteAt(4));
}
int ANTMsgTrainer::trainerCadence() const
{
    return orUnavailable8(byteAt(2));
}
int ANTMsgTrainer::cumulatedPower() const
{
    // No marker is filtered here: a rolling 16-bit counter can legitimately reach 0xFFFF.
    return u16At(3);
}

int ANTMsgTrainer::instantaneousPower() const
{
    // Byte 6 is shared: its low half holds the top four power bits, its high half the status.
    // Bytes 2C 21 give 0x12C, 300 W, and status 2.
    const int value = byteAt(5) | ((byteAt(6) & 0x0F) << 8);
    return value == 0xFFF ? -1 : value;
}

int ANTMsgTrainer::trainerStatus() const
{
    return (byteAt(6) >> 4) & 0x0F;
}
int ANTMsgTrainer::basicResistance() const
{
    return orUnavailable8(byteAt(7));
}

int ANTMsgTrainer::targetPower() const
{
    const int value = u16At(6);
    return value == 0xFFFF ? -1 : value;
}

bool ANTMsgTrainer::basicResistanceSupport() const
{
    return (byteAt(7) & 0x01) != 0;
}
bool ANTMsgTrainer::targetPowerSupport() const
{
    return (byteAt(7) & 0x02) != 0;
}
bool ANTMsgTrainer::simulationSupport() const
{
    return (byteAt(7) & 0x04) != 0;
}
int ANTMsgTrainer::gearRatio() const
{
    return orUnavailable8(byteAt(7));
}

std::string ANTMsgTrainer::swVersion() const
{
    const int supplemental = byteAt(2) == 0xFF ? 0 : byteAt(2);
    return fmt::format("{}.{}", byteAt(3), supplemental);
}

} // namespace VXCommDeviceFramework
