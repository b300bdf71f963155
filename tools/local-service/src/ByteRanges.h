#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace LocalService {

/// The most byte ranges one request may ask for.
inline constexpr std::size_t kMaxByteRanges = 16;

/// Inclusive byte positions.
struct ByteRange {
    std::uint64_t first;
    std::uint64_t last;
    std::uint64_t length() const { return last - first + 1; }
};

/// What a Range header asks of a resource of a known size.
struct RangeRequest {
    enum class Kind {
        Whole,   ///< no byte ranges asked (another unit): the whole resource, 200
        Partial, ///< `ranges`, sorted, overlapping and adjacent ones merged: 206
        Refused, ///< malformed, too many or none satisfiable: 416, `reason` says why
    };
    Kind kind = Kind::Whole;
    std::vector<ByteRange> ranges;
    std::string reason;
};

/// Reads a Range header value ("bytes=0-99,200-", "bytes=-500") against a resource of `size` bytes.
/// The merged ranges never add up to more than the resource.
RangeRequest resolveRanges(std::string_view header, std::uint64_t size);

} // namespace LocalService
