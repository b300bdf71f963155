#include "Components/GraphPoints.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "Components/PolylineDecoder.h"

namespace VexloComponents {
namespace {

/// `value` × 1000 truncated toward zero, or none when that is not finite or does not fit 64 bits.
std::optional<double> wholeThousandths(double value)
{
    const double scaled = std::trunc(value * 1000.0);
    // 2^63 is exactly representable; every double below it converts.
    constexpr double limit = 9223372036854775808.0;
    if (!std::isfinite(scaled) || scaled >= limit || scaled < -limit) {
        return std::nullopt;
    }
    return static_cast<double>(static_cast<std::int64_t>(scaled));
}

} // namespace

std::vector<GraphPoint> pointsFromPolyline(std::string_view polyline)
{
    const auto pairs =
        PolylineDecoder::decode(polyline, polylinePrecision).value_or(std::vector<PolylineDecoder::Pair>{});
    std::vector<GraphPoint> points;
    points.reserve(pairs.size());
    for (const auto& pair : pairs) {
        const double second = pair.second > 0 ? pair.second : 0.001;
        const auto x = wholeThousandths(pair.first);
        const auto y = wholeThousandths(second);
        if (x && y) {
            points.push_back({*x, *y});
        }
    }
    std::ranges::stable_sort(points, {}, &GraphPoint::x);
    return points;
}

} // namespace VexloComponents
