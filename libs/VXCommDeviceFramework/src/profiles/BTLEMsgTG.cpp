/*
 * Builds the Technogym simulation command byte by byte: a fixed four-byte head, then a packed tail
 * in which a field takes up room only when its flag is set.
 */
#include "profiles/BTLEMsgTG.h"

namespace VXCommDeviceFramework {

BTLEMsgTG::BTLEMsgTG(Mode mode, int value, int flags, std::optional<int> mass, std::optional<int> wheel,
                     std::optional<int> rolling, std::optional<int> windCoefficient, std::optional<int> windSpeed)
    : BTLEMsg(SERVICE_TECHNOGYM, CHAR_TECHNOGYM_SIMULATION, nullptr, 0, true)
{
    put(0, static_cast<std::uint8_t>((mode | flags) & 0xFF));
    put(1, 0x01);
    putU16(2, value);
    std::size_t at = 4;
    // `at` moves only for a flagged field, so the order of the calls below fixes the layout: with
    // kMass and kRolling set, mass is at 4-5 and rolling at 6.
    const auto word = [&](int flag, std::optional<int> field) {
        if ((flags & flag) != 0) {
            putU16(at, field.value_or(0));
            at += 2;
        }
    };
    const auto byte = [&](int flag, std::optional<int> field) {
        if ((flags & flag) != 0) {
            put(at, static_cast<std::uint8_t>(field.value_or(0) & 0xFF));
            at += 1;
        }
    };
    word(kMass, mass);
    word(kWheel, wheel);
    byte(kRolling, rolling);
    byte(kWindCoefficient, windCoefficient);
    byte(kWindSpeed, windSpeed);
}

} // namespace VXCommDeviceFramework
