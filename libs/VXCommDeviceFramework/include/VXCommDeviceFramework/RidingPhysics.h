#pragma once

#include "VXCommDeviceFramework/VXCommDeviceC.h"

namespace VXCommDeviceFramework {

/// The riding estimates of the flat interface (described in VXCommDeviceC.h), named in the
/// library's namespace for C++ callers. Pure functions: no state, no errors, any thread.
using ::calcCadenceFromPower;
using ::calcPowerFromHR;
using ::calcPowerFromSpeed;
using ::calcSpeedFromCadence;
using ::calcSpeedFromPower;

} // namespace VXCommDeviceFramework
