#pragma once

#include <cstddef>
#include <vector>

#include <QImage>
#include <QSize>

#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer::detail {

/// A few opaque RGB images of one video's picture size, written again picture after picture
/// instead of allocated afresh: a picture this large is a mapping of its own to the allocator,
/// and each new one is faulted in page by page. An image is handed out again only once nothing
/// but the pool holds it (the picture shown, the renderer's texture and any copy of them keep it
/// out), so a picture still drawn is never overwritten.
/// Thread contract: one thread at a time; the images it kept may be copied and released on any.
class PictureBuffers {
public:
    /// At most this many images are kept: the picture being written, the latest one and the one
    /// the renderer draws, and one spare for a renderer a frame behind.
    static constexpr std::size_t kept = 4;

    /// An image of `size` that nothing else holds (its bits may be written without a copy), or a
    /// new one when none is free; null for an empty size or when the image cannot be made.
    [[nodiscard]] VEXLOPLAYER_EXPORT QImage take(QSize size);
    /// Keeps `image` for a later picture once its holders let go of it; images of another size
    /// than the latest are dropped, as are images beyond `kept`.
    VEXLOPLAYER_EXPORT void keep(const QImage& image);

private:
    std::vector<QImage> m_images;
};

} // namespace VexloPlayer::detail
