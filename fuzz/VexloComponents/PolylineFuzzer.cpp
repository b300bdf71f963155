// A class's graph arrives from the training service as an encoded polyline: decoding it, turning
// it into plot points and into the zone line graph's segments must never crash and must keep
// their invariants.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Components/GraphPoints.h"
#include "Components/LineGraphicsColor.h"
#include "Components/PolylineDecoder.h"

namespace {

void check(bool condition)
{
    if (!condition) {
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using namespace VexloComponents;

    // Every value takes at least one character, and a value carries at most 32 bits.
    if (const auto pairs = PolylineDecoder::decode(text, polylinePrecision)) {
        check(pairs->size() * 2 <= text.size());
        for (const auto& pair : *pairs) {
            check(std::isfinite(pair.first) && std::isfinite(pair.second));
        }
    }

    const auto points = pointsFromPolyline(text);
    for (std::size_t i = 0; i < points.size(); ++i) {
        check(std::trunc(points[i].x) == points[i].x && std::trunc(points[i].y) == points[i].y);
        check(i == 0 || points[i - 1].x <= points[i].x);
    }

    for (const auto& segment : LineGraphicsColor::makeSegments(points, 300, 20, 4)) {
        check(!std::isnan(segment.x1) && !std::isnan(segment.y1) && !std::isnan(segment.x2) && !std::isnan(segment.y2));
        check(segment.kind == GraphSegment::Kind::jump ? segment.x1 == segment.x2 && segment.color.empty()
                                                       : segment.color.size() == 5);
    }
    return 0;
}
