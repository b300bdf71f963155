/*
 * Computes lengths, points and option lists from plain C++ values, without Qt types or shared
 * state. Unusable input gives a result that can still be drawn, such as a fill of 0 or an empty
 * list, instead of an error.
 */
#include "VexloDezedozUI/LayoutMath.h"

#include <algorithm>
#include <cmath>

namespace VexloDezedozUI {

double progressFillWidth(double width, std::optional<double> value, double total)
{
    // Written as negated comparisons so that NaN is caught too; width <= 0 would let it through.
    if (!(width > 0) || !(total > 0)) {
        return 0;
    }
    // Width 200, value 30 and total 120 give 50; value 150 gives 250, which the clamp cuts to 200.
    const double fill = width * value.value_or(0) / total;
    // An infinite value ends up here as 0 and not as a full track.
    if (!std::isfinite(fill)) {
        return 0;
    }
    return std::clamp(fill, 0.0, width);
}

std::array<Point, 3> tooltipArrowPoints(double width)
{
    // The arrow keeps its distance from the right edge: width 100 gives 80, 84 and 88 across.
    return {Point{width - 20, 0}, Point{width - 16, -4}, Point{width - 12, 0}};
}

RadialArc radialArc(Size size)
{
    return {Point{size.width * 0.5, size.height * 0.5}, size.width * 0.5 - 2, 0, 320};
}

std::vector<int> listSelectionRows(const std::vector<std::string>& options)
{
    std::vector<int> rows;
    rows.reserve(options.size());
    for (const auto& option : options) {
        // The search always succeeds, at the latest at the option itself.
        const auto first = std::find(options.begin(), options.end(), option);
        rows.push_back(static_cast<int>(std::distance(options.begin(), first)));
    }
    return rows;
}

std::vector<std::int64_t> pickerOptions(std::int64_t min, std::int64_t max)
{
    // Both ends are offered. A picker lists at most kMaxPickerOptions values.
    constexpr std::uint64_t kMaxPickerOptions = 100000;
    std::vector<std::int64_t> options;
    if (min > max) {
        return options;
    }
    // Unsigned, because max - min can exceed the signed range.
    const std::uint64_t span = static_cast<std::uint64_t>(max) - static_cast<std::uint64_t>(min);
    // The cap is tested before adding 1, so the widest span cannot wrap round to a count of 0. For
    // 3...5 the span is 2 and the count 3.
    const std::uint64_t count = span >= kMaxPickerOptions ? kMaxPickerOptions : span + 1;
    options.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        options.push_back(static_cast<std::int64_t>(static_cast<std::uint64_t>(min) + i));
    }
    return options;
}

} // namespace VexloDezedozUI
