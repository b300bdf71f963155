/*
 * Maps a gear linearly to watts or percent: with an FTP of 200 and 1200 maximum watts, gear 20
 * gives 25 %.
 */
#include "Workout/VirtualGears.h"

#include <algorithm>

namespace VexloWorkout::VirtualGears {

float targetPowerForGear(int gear, float ftp)
{
    return static_cast<float>(gear) * (ftp * 2.0f) / 20.0f;
}

float resistanceForGear(int gear, float ftp, float maximumWatts)
{
    // maximumWatts is a divisor and must not be zero.
    return std::min(ftp * 1.5f, maximumWatts) * 100.0f / maximumWatts / 20.0f * static_cast<float>(gear);
}

} // namespace VexloWorkout::VirtualGears
