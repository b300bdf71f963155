#pragma once

#include <QImage>

namespace VexloComponents {

/// An avatar as views draw it round: the largest centred square of `picture`, with everything
/// outside its inscribed circle transparent (the circle's edge smoothed). Views cannot cut an
/// image round themselves (a clipping item clips to its square bounds), so the round picture is
/// made here, where the picture reaches the view. A null picture gives a null image.
/// Thread contract: any thread (a plain function of its argument).
[[nodiscard]] QImage roundPicture(const QImage& picture);

} // namespace VexloComponents
