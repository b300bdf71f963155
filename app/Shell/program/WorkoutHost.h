#pragma once

#include "InGameHost.h"

namespace VexloShell {

/// How the program presents a class chosen to play: the workout's container from the rider's
/// container (the class video on QtMultimedia, display sleep held through the screen saver) and
/// its loading screen, which becomes the workout screen once the video is ready. Ending the
/// workout clears the class to play; the shell then removes the workout. A class that cannot be
/// ridden is logged and the choice is cleared on the next turn.
[[nodiscard]] InGameHost workoutHost();

} // namespace VexloShell
