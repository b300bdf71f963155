/*
 * Works out the progress bar's fill width and thickness, each clamped to its range.
 */
#include "Components/VXCustomProgressView.h"

#include <algorithm>
#include <cmath>

namespace VexloComponents {

double VXCustomProgressView::fillWidth(std::optional<double> value, double total, double width)
{
    // The negated comparisons also catch NaN, which a plain <= 0 test would let through.
    if (!(total > 0) || !(width > 0)) {
        return 0;
    }
    const double fill = value.value_or(0) * width / total;
    // A NaN value gets this far, and std::clamp would pass it on.
    if (std::isnan(fill)) {
        return 0;
    }
    return std::clamp(fill, 0.0, width);
}

double VXCustomProgressView::thickness(double height)
{
    return std::clamp(height, 0.0, maximumThickness);
}

} // namespace VexloComponents
