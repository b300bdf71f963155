/*
 * Turns a Range header into sorted, disjoint byte ranges clamped to the resource size. The header
 * is split at commas; one malformed entry refuses the whole header, while a well-formed entry that
 * lies outside the resource is merely dropped. What survives is sorted and merged at the end, and
 * if nothing survives the request is refused.
 */
#include "ByteRanges.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>

#include "TextHelpers.h"

namespace LocalService {
namespace {

// Digits only, so signs and inner blanks are rejected; a value too large for 64 bits also gives
// nullopt, through the from_chars error.
std::optional<std::uint64_t> number(std::string_view text)
{
    if (text.empty() || !std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

RangeRequest refused(std::string reason)
{
    return {RangeRequest::Kind::Refused, {}, std::move(reason)};
}

} // namespace

RangeRequest resolveRanges(std::string_view header, std::uint64_t size)
{
    header = trimmed(header);
    const auto equals = header.find('=');
    if (equals == std::string_view::npos)
        return refused("the Range header must read bytes=first-last,...");
    std::string unit(trimmed(header.substr(0, equals)));
    std::ranges::transform(unit, unit.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (unit != "bytes")
        return {}; // a unit this service does not serve: the whole resource

    std::vector<ByteRange> ranges;
    std::size_t specs = 0;
    std::string_view rest = header.substr(equals + 1);
    while (true) {
        const auto comma = rest.find(',');
        const auto spec = trimmed(rest.substr(0, comma));
        // Empty entries, as in "0-9,,20-29", are skipped and do not count towards the limit.
        if (!spec.empty()) {
            if (++specs > kMaxByteRanges)
                return refused("at most " + std::to_string(kMaxByteRanges) + " ranges may be asked at once");
            const auto dash = spec.find('-');
            if (dash == std::string_view::npos)
                return refused("a range must read first-last, first- or -suffix");
            const auto firstText = trimmed(spec.substr(0, dash));
            const auto lastText = trimmed(spec.substr(dash + 1));
            if (firstText.empty()) {
                const auto suffix = number(lastText);
                if (!suffix)
                    return refused("a range must read first-last, first- or -suffix");
                // A suffix longer than the resource means all of it: "-500" of 200 bytes gives
                // 0-199. "-0" selects nothing and is dropped.
                if (*suffix > 0 && size > 0)
                    ranges.push_back({size - std::min(*suffix, size), size - 1});
            } else {
                const auto first = number(firstText);
                // An open end becomes the largest value and is cut to size - 1 below.
                const auto last = lastText.empty() ? std::optional<std::uint64_t>(UINT64_MAX) : number(lastText);
                if (!first || !last || *last < *first)
                    return refused("a range must read first-last with first <= last, first- or -suffix");
                // Since first < size, size is at least 1 here and size - 1 cannot wrap.
                if (*first < size)
                    ranges.push_back({*first, std::min(*last, size - 1)});
            }
        }
        if (comma == std::string_view::npos)
            break;
        rest.remove_prefix(comma + 1);
    }
    if (ranges.empty())
        return refused("no asked range lies within the " + std::to_string(size) + " bytes of the resource");

    // Merging compares each range with the last merged one only, which needs them ordered by
    // first. For 100-199, 0-99 and 50-60 the result is the single range 0-199. The + 1 joins
    // adjacent ranges and cannot overflow, as each last is below size.
    std::ranges::sort(ranges, {}, &ByteRange::first);
    std::vector<ByteRange> merged{ranges.front()};
    for (const auto& range : ranges) {
        if (range.first <= merged.back().last + 1)
            merged.back().last = std::max(merged.back().last, range.last);
        else
            merged.push_back(range);
    }
    return {RangeRequest::Kind::Partial, std::move(merged), {}};
}

} // namespace LocalService
