#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer {

/// One entry of an item's access log: what the network side of playback measured. A figure the
/// backend cannot measure is negative (unknown).
struct VEXLOPLAYER_EXPORT AccessLogEvent {
    /// Bits per second the stream advertises.
    double indicatedBitrate = -1;
    /// Bits per second of the video and audio actually played.
    double averageVideoBitrate = -1;
    double averageAudioBitrate = -1;
    /// The address the media came from, when known.
    std::optional<std::string> URI;
    std::int64_t numberOfDroppedVideoFrames = -1;

    friend bool operator==(const AccessLogEvent&, const AccessLogEvent&) = default;
};

} // namespace VexloPlayer
