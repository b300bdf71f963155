#pragma once

#include <QRectF>
#include <QSize>
#include <QSizeF>

#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer::detail {

/// Where a picture goes in an item, as VideoOutput places it for the same fill mode: the part of
/// the picture shown (`source`, in picture pixels) and the rectangle it fills (`target`, in item
/// coordinates).
struct VideoPlacement {
    /// The values match Qt::AspectRatioMode, as VideoOutput's fill modes do.
    enum class Fill {
        /// The whole picture over the whole item, its proportions lost.
        stretch = 0,
        /// The whole picture, centred, as large as fits: bars where the proportions differ.
        fit = 1,
        /// The whole item covered, the picture centred and cut at the edges that overflow.
        crop = 2,
    };

    QRectF source;
    QRectF target;

    /// Empty rectangles when the item or the picture is empty.
    [[nodiscard]] VEXLOPLAYER_EXPORT static VideoPlacement make(QSizeF item, QSize picture, Fill fill);

    friend bool operator==(const VideoPlacement&, const VideoPlacement&) = default;
};

} // namespace VexloPlayer::detail
