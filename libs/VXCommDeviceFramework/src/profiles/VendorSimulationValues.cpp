#include "profiles/VendorSimulationValues.h"

#include "PayloadHelper.h"
#include "UserConfig.h"

namespace VXCommDeviceFramework {

VendorSimulationValues VendorSimulationValues::from(const UserConfig& config)
{
    const float mass = config.getConfigValue(CONFIG_USER_WEIGHT) + config.getConfigValue(CONFIG_BIKE_WEIGHT);
    const float rolling = config.getConfigValue(CONFIG_TRACK_RESISTANCE);
    const float wind = config.getConfigValue(CONFIG_WIND_COEFFICIENT) * config.getConfigValue(CONFIG_WIND_DRAFTING);
    return {PayloadHelper::clampRound(mass * 100, 0, 65535), PayloadHelper::clampRound(rolling * 10000, 0, 65535),
            PayloadHelper::clampRound(wind * 1000, 0, 65535)};
}

} // namespace VXCommDeviceFramework
