#pragma once

#include <QRectF>

namespace VexloComponents {

/// The main screen's frame in points (the whole screen, panels included), read anew at every
/// call; the zero rectangle when the platform reports no screen. Thread contract: GUI thread.
struct Screen {
    [[nodiscard]] static QRectF frame();
};

} // namespace VexloComponents
