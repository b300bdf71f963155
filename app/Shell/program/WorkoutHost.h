#pragma once

#include "InGameHost.h"

namespace VexloShell {

/// How the program presents a class chosen to play: the loading screen that the rider's workout
/// container makes for it, on that container's platform (the class video on QtMultimedia, display
/// sleep held through the screen saver), in the frame of the desktop's primary screen; it
/// becomes the workout screen once the video is ready. Ending the workout clears the class to
/// play; the shell then removes the workout.
[[nodiscard]] InGameHost workoutHost();

} // namespace VexloShell
