#pragma once

#include "VexloPlayer/VexloPlayerExport.h"

namespace VexloPlayer {

/// A rectangle in device-independent pixels.
struct VEXLOPLAYER_EXPORT Rect {
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    friend bool operator==(const Rect&, const Rect&) = default;
};

} // namespace VexloPlayer
