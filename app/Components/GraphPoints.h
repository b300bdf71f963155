#pragma once

#include <string_view>
#include <vector>

namespace VexloComponents {

/// One plot point of a class's graph, in graph units: x the seconds from the class's start, y
/// the zone level. Both are whole numbers.
struct GraphPoint {
    double x = 0;
    double y = 0;
    friend bool operator==(const GraphPoint&, const GraphPoint&) = default;
};

/// The class's encoded graph as plot points (decoded at five decimal places): each pair (a, b)
/// becomes (a × 1000, b × 1000) truncated toward zero, a `b` that is not above 0 counting as
/// 0.001 (level 1); stably sorted by x, so the two corners of a jump keep their order. A text
/// that does not decode gives no points; a pair whose product is not finite or does not fit 64
/// bits is left out. Thread contract: pure; any thread.
[[nodiscard]] std::vector<GraphPoint> pointsFromPolyline(std::string_view polyline);

/// Five decimal places, the usual precision of the encoding.
inline constexpr double polylinePrecision = 100000;

} // namespace VexloComponents
