#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "VexloDezedozUI/VexloDezedozUIExport.h"

namespace VexloDezedozUI {

/// The few numbers the kit's views derive from their inputs, kept here so views hold no arithmetic.
/// Lengths are in points. Thread contract: pure functions, usable from any thread.

struct VEXLODEZEDOZUI_EXPORT Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

struct VEXLODEZEDOZUI_EXPORT Size {
    double width = 0;
    double height = 0;
    [[nodiscard]] double midWidth() const { return width * 0.5; }
    [[nodiscard]] double midHeight() const { return height * 0.5; }
};

/// Length of a progress bar's fill on a track `width` long: width x value / total, 0 for an absent
/// value, and kept within 0...width (a total of 0 or less, or a non-finite result, gives 0).
[[nodiscard]] VEXLODEZEDOZUI_EXPORT double progressFillWidth(double width, std::optional<double> value, double total);

/// The tooltip's arrow in box coordinates (y down) for a box `width` wide: base from
/// (width - 20, 0) to (width - 12, 0), tip at (width - 16, -4).
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::array<Point, 3> tooltipArrowPoints(double width);

/// The open ring of a busy indicator in a box of `size`: centre, radius (width / 2 - 2) and the
/// arc's sweep in degrees (0 to 320).
struct VEXLODEZEDOZUI_EXPORT RadialArc {
    Point center;
    double radius = 0;
    double startAngleDegrees = 0;
    double endAngleDegrees = 320;
};
[[nodiscard]] VEXLODEZEDOZUI_EXPORT RadialArc radialArc(Size size);

/// The positions a list-selection view shows for its options: for each option the position of the
/// first option equal to it.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::vector<int> listSelectionRows(const std::vector<std::string>& options);

/// The values an integer picker offers: min...max, both included. A reversed range offers nothing.
[[nodiscard]] VEXLODEZEDOZUI_EXPORT std::vector<std::int64_t> pickerOptions(std::int64_t min, std::int64_t max);

/// The scrolled distance of a trackable scroll view: outer edge minus inner edge.
[[nodiscard]] constexpr double scrollOffset(double outerEdge, double innerEdge)
{
    return outerEdge - innerEdge;
}

} // namespace VexloDezedozUI
