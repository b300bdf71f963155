#pragma once

namespace VexloPlayer {

/// How the picture fills its rectangle: stretched, fitted inside (letterboxed), or filling it
/// while keeping the aspect ratio (cropped at the edges).
enum class VideoGravity {
    resize,
    resizeAspect,
    resizeAspectFill,
};

} // namespace VexloPlayer
