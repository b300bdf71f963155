#include "Components/LineGraphicsColor.h"

#include <cmath>

namespace VexloComponents::LineGraphicsColor {

std::string zoneColor(long long zoneIndex)
{
    if (zoneIndex < 0 || zoneIndex > 9) {
        return "zone1";
    }
    return "zone" + std::to_string(zoneIndex % 5 + 1);
}

std::vector<GraphSegment> makeSegments(const std::vector<GraphPoint>& points, double width, double height,
                                       double lineWidth)
{
    std::vector<GraphSegment> segments;
    if (points.empty()) {
        return segments;
    }
    const double xScale = width / points.back().x;
    const double fifth = height / 5.0;
    const double zoneUnit = fifth > 1.0 ? fifth : 1.0;
    // Scaled, without points that are not numbers, repeated corners collapsed.
    std::vector<GraphPoint> scaled;
    scaled.reserve(points.size());
    for (const auto& point : points) {
        const GraphPoint next{point.x * xScale, point.y * lineWidth};
        if (std::isnan(next.x) || std::isnan(next.y)) {
            continue;
        }
        if (!scaled.empty() && scaled.back() == next) {
            continue;
        }
        scaled.push_back(next);
    }
    GraphPoint previous{0, 1};
    for (const auto& point : scaled) {
        const GraphPoint from = previous;
        previous = point;
        if (from.x == 0 && from.y == 0) {
            continue;
        }
        if (from.x == point.x) {
            segments.push_back({from.x, from.y, point.x, point.y, GraphSegment::Kind::jump, {}});
            continue;
        }
        const double zone = std::trunc(point.y / zoneUnit - 1.0);
        const long long index = std::isfinite(zone) && std::fabs(zone) < 1e9 ? static_cast<long long>(zone) : -1;
        segments.push_back({from.x, from.y, point.x, point.y, GraphSegment::Kind::run, zoneColor(index)});
    }
    return segments;
}

} // namespace VexloComponents::LineGraphicsColor
