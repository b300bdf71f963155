#pragma once

#include <optional>
#include <string_view>
#include <vector>

namespace VexloComponents {

/// Decodes the published encoded-polyline format: each value is the difference from the previous
/// value of its slot, zig-zag signed, cut into 5-bit chunks (low first, 0x20 marking "more") and
/// written as printable characters (chunk + 63). Values come in pairs; a text is malformed when a
/// character lies outside '?'...'~', a value stops mid-chunk, a pair lacks its second value, or a
/// value needs more than 32 bits. Malformed text gives
/// nothing, never a partial list. Thread contract: pure functions; any thread.
namespace PolylineDecoder {

/// One decoded pair in the order the text stores them (latitude slot, then longitude slot).
struct Pair {
    double first = 0;
    double second = 0;
    friend bool operator==(const Pair&, const Pair&) = default;
};

/// The pairs of `text` in encoded order, each value divided by `precision` (100000 for five
/// decimal places); none when the text is malformed or `precision` is not above 0. An empty text
/// is an empty list.
[[nodiscard]] std::optional<std::vector<Pair>> decode(std::string_view text, double precision);

} // namespace PolylineDecoder

} // namespace VexloComponents
