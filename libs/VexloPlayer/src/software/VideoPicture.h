#pragma once

#include <array>
#include <cstddef>

#include <QImage>
#include <QVideoFrame>
#include <QVideoFrameFormat>

#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer::detail {

/// One decoded picture as the decoder laid it out in memory: its pixel format, size, colour
/// encoding and up to three planes (each with its own stride). It owns nothing.
struct VideoPicture {
    struct Plane {
        const unsigned char* data = nullptr;
        /// Bytes from one row to the next (at least a row's bytes).
        int stride = 0;
        /// Bytes readable from `data`.
        std::size_t size = 0;
    };

    QVideoFrameFormat::PixelFormat format = QVideoFrameFormat::Format_Invalid;
    int width = 0;
    int height = 0;
    std::array<Plane, 3> planes{};
    /// Undefined: BT.709 for pictures taller than 576 rows (high definition), BT.601 below.
    QVideoFrameFormat::ColorSpace colorSpace = QVideoFrameFormat::ColorSpace_Undefined;
    /// Unknown: video range (luma 16-235), as decoders give unless they say otherwise.
    QVideoFrameFormat::ColorRange colorRange = QVideoFrameFormat::ColorRange_Unknown;
};

/// The picture as opaque RGB (QImage::Format_RGB32), converted on the CPU: planar and
/// semi-planar 4:2:0 (YUV420P, YV12, NV12, NV21), planar 4:2:2, packed 4:2:2 (YUYV, UYVY), grey
/// (Y8) and the 32-bit RGB orders. A null image for any other format, or for planes too small for
/// the size and strides they claim. Chroma is taken from the nearest sample. The picture is written
/// into `target` when it is an RGB32 image of the picture's size that nothing else holds (see
/// PictureBuffers), else into a new image.
/// Thread contract: any thread.
[[nodiscard]] VEXLOPLAYER_EXPORT QImage toImage(const VideoPicture& picture, QImage target = {});

/// The frame's picture as opaque RGB, read from its mapped memory: no graphics context is made
/// (Qt's own QVideoFrame::toImage() makes one to convert on the GPU). A null image when the frame
/// is invalid, cannot be mapped, or has a format toImage(VideoPicture) does not read. `target` as
/// there.
/// Thread contract: any thread.
[[nodiscard]] VEXLOPLAYER_EXPORT QImage toImage(const QVideoFrame& frame, QImage target = {});

} // namespace VexloPlayer::detail
