#pragma once

#include <glib-object.h>

namespace VexloPlayer::detail {

/// Runs `hook` for every element added to any GStreamer bin of this process from now on, on the
/// thread that adds it and before the element runs. Initialises GStreamer first; false when it
/// cannot be. Thread contract: any thread; each call adds one more hook.
bool addElementAddedHook(GSignalEmissionHook hook);

} // namespace VexloPlayer::detail
