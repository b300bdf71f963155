/*
 * Turns a list of coordinate pairs into printable text by writing each pair as its difference from
 * the one before, so nearby points take few characters. An empty list gives an empty string.
 */
#include "Polyline.h"

#include <cmath>
#include <cstdint>

namespace LocalService {
namespace {

void encodeValue(std::int64_t value, std::string& out)
{
    // The sign moves to the lowest bit, so small negatives stay short: 1 becomes 2 and is written
    // "A", -1 becomes 1 and is written "@". Groups of five bits follow, lowest first, with 0x20
    // marking that more come.
    std::uint64_t v = value < 0 ? ~(std::uint64_t(value) << 1) : (std::uint64_t(value) << 1);
    while (v >= 0x20) {
        out += char((0x20 | (v & 0x1f)) + 63);
        v >>= 5;
    }
    out += char(v + 63);
}

} // namespace

std::string encodePolyline(const std::vector<std::pair<double, double>>& points)
{
    std::string out;
    std::int64_t lastLat = 0;
    std::int64_t lastLng = 0;
    for (const auto& [lat, lng] : points) {
        const auto la = std::int64_t(std::llround(lat * 1e5));
        const auto ln = std::int64_t(std::llround(lng * 1e5));
        // Differences are taken between rounded values, so rounding errors do not add up along the
        // line.
        encodeValue(la - lastLat, out);
        encodeValue(ln - lastLng, out);
        lastLat = la;
        lastLng = ln;
    }
    return out;
}

} // namespace LocalService
