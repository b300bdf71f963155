#pragma once

#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer::detail {

/// The player's own GStreamer source of http and https media ("vexlohttpsrc"), ranked above the
/// system's sources once this has run, so the pipelines QMediaPlayer makes for class videos read
/// through it. Debian 12's libsoup source can crash its own session thread when a pipeline that is
/// still reading is stopped (a rider leaving a class mid-way), and its libcurl source can wait for
/// ever there; this one reads with libcurl in the pipeline's streaming thread, a stop interrupts a
/// read at once, and the transfer ends only after the streaming thread has left it, so stopping a
/// pipeline never stops a read under way in another thread. It serves byte ranges (seeks), follows
/// redirects over https only, and fails a transfer that sends nothing for 30 s. As it reads for
/// every pipeline of the process, the addresses inside a stream too (a playlist's segments), it
/// applies the player's address rule to every address it opens (`checkNetworkAddress`): a refused
/// one fails the stream without a request. So that the addresses inside a stream reach it, the
/// adaptive demuxers that fetch with a downloader of their own are ranked out, and those of the
/// same formats that open every segment through a source play such streams.
/// Returns false when GStreamer cannot be initialised. Thread contract: any thread; registers once.
VEXLOPLAYER_EXPORT bool useHttpMediaSource();

/// The User-Agent of the source's requests.
inline constexpr const char* httpMediaSourceAgent = "VexloPlayer";

} // namespace VexloPlayer::detail
