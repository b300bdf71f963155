/*
 * Turns configuration types into readable names, and Bluetooth identifiers into numeric handles
 * and back into short hex text. An identifier is lowercased first, then four of its last five
 * characters are read as hex; printing the handle gives those digits again when all four are
 * valid.
 */
#include <map>

#include <fmt/format.h>

#include <VXCommDeviceFramework/CommsTypes.h>
#include <VXCommDeviceFramework/DeviceHandle.h>

namespace VXCommDeviceFramework {

std::optional<std::string> configTypeName(CommsConfigType type)
{
    static const std::map<CommsConfigType, std::string> names = {
        {CONFIG_TARGET_POWER, "target power"},
        {CONFIG_BASIC_RESISTANCE, "basic resistance"},
        {CONFIG_WIND_COEFFICIENT, "wind coefficent"},
        {CONFIG_WIND_SPEED, "wind speed"},
        {CONFIG_WIND_DRAFTING, "wind drafting"},
        {CONFIG_SLOPE, "slope"},
        {CONFIG_TRACK_RESISTANCE, "track resistance"},
        {CONFIG_USER_WEIGHT, "user weight"},
        {CONFIG_BIKE_WEIGHT, "bike weight"},
        {CONFIG_WHEEL_DIAMETER, "wheel diameter"},
        {CONFIG_GEAR_RATIO, "gear ratio"},
        {CONFIG_REAR_GEAR, "rear gear"},
        {CONFIG_FRONT_GEAR, "front gear"},
    };
    const auto found = names.find(type);
    if (found == names.end()) {
        return std::nullopt;
    }
    return found->second;
}

std::string lowercaseIdentifier(std::string_view identifier)
{
    std::string lowered(identifier);
    for (char& c : lowered) {
        // Only ASCII letters change, whatever the locale; other bytes pass through.
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return lowered;
}

int handleFromBtleIdentifier(std::string_view identifier)
{
    const std::string lowered = lowercaseIdentifier(identifier);
    const std::size_t n = lowered.size();
    // The slices below count back from the end, so a shorter text would make n - 5 wrap around.
    if (n < 5) {
        return 0;
    }
    // Skips the separator between the last two pairs: "AA:BB:CC:DD:EE:FF" gives "eeff", which is
    // handle 61183.
    const std::string digits = lowered.substr(n - 5, 2) + lowered.substr(n - 2, 2);
    int value = 0;
    for (char c : digits) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        }
        if (digit < 0) {
            // Digits read so far count: "1g2f" gives 1, and no leading digit gives 0.
            break; // a stream read stops at the first character that is not a hex digit
        }
        value = value * 16 + digit;
    }
    return value;
}

std::string globalIdFromHandle(int handle)
{
    // Four is a minimum width: 26 becomes "001a", while a handle above 0xffff prints longer.
    return fmt::format("{:04x}", handle);
}

} // namespace VXCommDeviceFramework
