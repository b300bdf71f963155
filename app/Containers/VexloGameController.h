#pragma once

#include "Devices/GameControllerWatcher.h"

namespace VexloContainers {

/// Watches game controllers being connected and disconnected (app/Devices' VexloGameController
/// over SDL2 in the program). Thread contract: the main thread.
using VexloGameController = VexloDevices::GameControllerWatcher;

} // namespace VexloContainers
