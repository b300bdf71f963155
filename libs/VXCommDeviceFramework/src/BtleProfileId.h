#pragma once

#include <cstdint>

namespace VXCommDeviceFramework {

/// The kind of Bluetooth LE profile a (service, characteristic) pair belongs to. One profile
/// object per kind per connection; the order decides which controllable profile comes first.
enum BtleProfileId : std::int32_t {
    BTLE_PROFILE_NONE = 0,
    BTLE_PROFILE_GENERIC = 1,
    BTLE_PROFILE_HEART_RATE = 2,
    BTLE_PROFILE_SPEED_CADENCE = 3,
    BTLE_PROFILE_POWERMETER = 4,
    BTLE_PROFILE_DEZEDOZ_MACHINE = 5,
    BTLE_PROFILE_VEXLO = 6,
    BTLE_PROFILE_ELITE = 7,
    BTLE_PROFILE_SARIS = 8,
    BTLE_PROFILE_TACX = 9,
    BTLE_PROFILE_TECHNOGYM = 10,
    BTLE_PROFILE_WAHOO = 11,
    BTLE_PROFILE_WAHOO_BIKE = 12,
    BTLE_PROFILE_KINETIC = 13,
    BTLE_PROFILE_VEXLO_MAINTENANCE = 14,
    BTLE_PROFILE_WATTBIKE = 15,
    BTLE_PROFILE_STAGES = 16,
    BTLE_PROFILE_KEISER = 17,
};

} // namespace VXCommDeviceFramework
