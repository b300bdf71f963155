#pragma once

#include <functional>

#include "PipelineCapture.h"
#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer::detail {

/// Lets a QMediaPlayer's pipeline stop without the UI thread. Qt's backend stops a pipeline on
/// the thread that stops or deletes the player, and waits there up to a second for a pipeline
/// that cannot preroll (a video waiting for its bytes) while its video sink waits for that very
/// thread: leaving a starved class held the UI thread up to two seconds. Here the pipeline goes
/// to GStreamer's NULL state on a thread of the shared pool, its bus flushed first so the player
/// hears nothing more of it, while the UI thread runs on and serves the video sink; then `release`
/// runs on the UI thread on a later turn (it deletes the player and its sinks, whose own teardown
/// finds the pipeline stopped already). Releases still pending when the application object goes
/// run then, after their pipelines have stopped. Exported for the backend's own tests. Thread
/// contract: the UI thread, with the QCoreApplication alive.
VEXLOPLAYER_EXPORT void stopThenRelease(PipelineHandle pipeline, std::move_only_function<void()> release);

} // namespace VexloPlayer::detail
