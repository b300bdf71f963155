#pragma once

#include <string>
#include <vector>

#include "Components/GraphPoints.h"

namespace VexloComponents {

/// One straight piece of the zone line graph, in drawing coordinates: x to the right from the
/// left edge, y upward from the bottom edge.
struct GraphSegment {
    enum class Kind { jump, run };
    double x1 = 0;
    double y1 = 0;
    double x2 = 0;
    double y2 = 0;
    /// A jump (same x: faint grey, under the runs) or a run (in its zone's colour).
    Kind kind = Kind::run;
    /// A run's colour: the theme's "zone1" ... "zone5"; empty for a jump.
    std::string color;
    friend bool operator==(const GraphSegment&, const GraphSegment&) = default;
};

/// The rules of the zone line graph: a class's profile as a stepped line, each run at its level
/// and in its zone's colour, the jumps between levels faint beneath. The owner makes it 5 × its
/// line width high, so a level is one line width. Thread contract: pure; any thread.
namespace LineGraphicsColor {

/// The segments that draw `points` in a `width` × `height` band with `lineWidth`, in drawing
/// order: x scaled so the last point reaches `width`, y = level ×
/// `lineWidth`; points with a scaled coordinate that is not a number are dropped, as is a point
/// equal to the one kept before it; the walk starts at (0, 1). A piece from exactly (0, 0) draws
/// nothing and is left out. A run's zone is y ÷ (height ÷ 5, at least 1) − 1 truncated, levels
/// 6 to 10 repeating 1 to 5 and any other the first zone's colour.
[[nodiscard]] std::vector<GraphSegment> makeSegments(const std::vector<GraphPoint>& points, double width, double height,
                                                     double lineWidth);

/// The theme colour of a zone index (0 to 9, the power and pulse zones); "zone1" outside.
[[nodiscard]] std::string zoneColor(long long zoneIndex);

} // namespace LineGraphicsColor

} // namespace VexloComponents
