#pragma once

#include <string_view>

#include <QImage>
#include <QUrl>

namespace VexloComponents {

/// An avatar as views draw it round: the largest centred square of `picture`, with everything
/// outside its inscribed circle transparent (the circle's edge smoothed). Views cannot cut an
/// image round themselves (a clipping item clips to its square bounds), so the round picture is
/// made here, where the picture reaches the view. A null picture gives a null image.
/// Thread contract: any thread (a plain function of its argument).
[[nodiscard]] QImage roundPicture(const QImage& picture);

/// A downloaded avatar's bytes cut round (as `roundPicture`), as a PNG data address an image view
/// shows; empty when the bytes are no picture.
[[nodiscard]] QUrl roundPictureAddress(std::string_view bytes);

} // namespace VexloComponents
