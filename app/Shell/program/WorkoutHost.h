#pragma once

#include "InGameHost.h"

namespace VexloShell {

/// How the program presents a class chosen to play: the loading screen that the workout screens'
/// container makes for it (the class video on QtMultimedia, display sleep held through the screen
/// saver), which becomes the workout screen once the video is ready. Ending the workout clears
/// the class to play; the shell then removes the workout.
[[nodiscard]] InGameHost workoutHost();

} // namespace VexloShell
