#pragma once

/// Umbrella header of the constants: zones, colours and the sign-out notification name.
#include "VexloConstants/Color.h"
#include "VexloConstants/ColorName.h"
#include "VexloConstants/UserLogoutNotification.h"
#include "VexloConstants/Zones.h"
