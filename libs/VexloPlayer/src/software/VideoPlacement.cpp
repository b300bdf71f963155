/*
 * Works out, from the ratios of item size to picture size, which part of the picture is shown and
 * where it lands.
 */
#include "VideoPlacement.h"

#include <algorithm>

namespace VexloPlayer::detail {

VideoPlacement VideoPlacement::make(QSizeF item, QSize picture, Fill fill)
{
    // Also keeps the divisions below from dividing by zero.
    if (item.isEmpty() || picture.isEmpty()) {
        return {};
    }
    const QRectF whole(0, 0, picture.width(), picture.height());
    const QRectF bounds(QPointF(0, 0), item);
    const double across = item.width() / picture.width();
    const double down = item.height() / picture.height();
    switch (fill) {
    case Fill::stretch:
        return {whole, bounds};
    case Fill::fit: {
        // A 100x100 picture in a 200x100 item has ratios 2 and 1; scale 1 puts it at x = 50.
        const double scale = std::min(across, down);
        const QSizeF size(picture.width() * scale, picture.height() * scale);
        return {whole, QRectF(QPointF((item.width() - size.width()) / 2, (item.height() - size.height()) / 2), size)};
    }
    case Fill::crop: {
        // With the same sizes, scale 2 shows 100x50 picture pixels from y = 25.
        const double scale = std::max(across, down);
        // The picture's part that lands on the item.
        const QSizeF shown(item.width() / scale, item.height() / scale);
        return {QRectF(QPointF((picture.width() - shown.width()) / 2, (picture.height() - shown.height()) / 2), shown),
                bounds};
    }
    }
    return {};
}

} // namespace VexloPlayer::detail
