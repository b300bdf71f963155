#include "Components/PolylineDecoder.h"

#include <cstddef>
#include <cstdint>

namespace VexloComponents::PolylineDecoder {
namespace {

constexpr int firstCharacter = 63; // '?'
constexpr int lastCharacter = 126; // '~'
constexpr std::uint32_t more = 0x20;
constexpr std::uint32_t chunkBits = 0x1f;
/// Seven chunks carry 35 bits; only 32 of them can hold a value.
constexpr int maxShift = 30;

/// One zig-zag value starting at `at`; advances `at` past it. None when the text is malformed.
std::optional<std::int64_t> nextValue(std::string_view text, std::size_t& at)
{
    std::uint64_t bits = 0;
    int shift = 0;
    while (true) {
        if (at >= text.size()) {
            return std::nullopt; // stopped mid-value
        }
        const int character = static_cast<unsigned char>(text[at++]);
        if (character < firstCharacter || character > lastCharacter) {
            return std::nullopt;
        }
        const auto chunk = static_cast<std::uint32_t>(character - firstCharacter);
        if (shift > maxShift) {
            return std::nullopt; // more chunks than 32 bits hold
        }
        bits |= static_cast<std::uint64_t>(chunk & chunkBits) << shift;
        shift += 5;
        if ((chunk & more) == 0) {
            break;
        }
    }
    if (bits > 0xffffffffULL) {
        return std::nullopt;
    }
    const auto magnitude = static_cast<std::int64_t>(bits >> 1);
    return (bits & 1) != 0 ? -magnitude - 1 : magnitude;
}

} // namespace

std::optional<std::vector<Pair>> decode(std::string_view text, double precision)
{
    if (!(precision > 0)) {
        return std::nullopt;
    }
    // Running sums stay within 64 bits: each step adds at most 2^31 in magnitude, and a text
    // holds far fewer than 2^32 values.
    std::vector<Pair> pairs;
    std::int64_t first = 0;
    std::int64_t second = 0;
    std::size_t at = 0;
    while (at < text.size()) {
        const auto firstStep = nextValue(text, at);
        if (!firstStep) {
            return std::nullopt;
        }
        const auto secondStep = nextValue(text, at);
        if (!secondStep) {
            return std::nullopt;
        }
        first += *firstStep;
        second += *secondStep;
        pairs.push_back({static_cast<double>(first) / precision, static_cast<double>(second) / precision});
    }
    return pairs;
}

} // namespace VexloComponents::PolylineDecoder
