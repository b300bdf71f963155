#pragma once

#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer::detail {

/// Limits what the GStreamer pipelines of this process hold of decoded video, for the elements
/// made from now on (Qt's backend builds its pipelines of GStreamer's elements with their
/// defaults, which suit a machine with memory to spare):
/// - each libav video decoder decodes with `videoDecoderThreads` threads. On its own it takes one
///   frame thread per processor of the machine, whatever the process may run on, each keeping
///   pictures of its own in flight: 15 threads held over 30 MB for the 640x360 intro video.
/// - each plain queue that carries decoded video keeps `decodedVideoQueueFrames` pictures, as
///   GStreamer's own playbin does, instead of a second of them: Qt's backend has two such queues
///   between the decoder and its sink, 50 pictures at 25 frames a second, ten times the memory for
///   full HD. The encoded stream before the decoder stays buffered as it was.
/// A thread count or queue length an element was given already is kept. Initialises GStreamer (as
/// Qt's backend does when it makes its first player). Thread contract: any thread; the first call
/// installs the limits, once.
VEXLOPLAYER_EXPORT void limitDecodedVideo();

/// Two threads decode full HD in real time with room to spare.
inline constexpr int videoDecoderThreads = 2;
/// Enough for the decoder to run ahead of the picture shown.
inline constexpr unsigned decodedVideoQueueFrames = 3;

} // namespace VexloPlayer::detail
