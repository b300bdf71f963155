#pragma once

#include <optional>

namespace VexloComponents {

/// The thin progress bar: a capsule track across the whole width and a fill in the theme's
/// primary colour covering value / total of it, both at most 4 high. Thread contract: pure.
struct VXCustomProgressView {
    static constexpr double maximumThickness = 4;

    /// The fill's width on a track `width` long: an absent value counts as 0; the fill never
    /// goes beyond the track nor below 0, and a total that is not above 0 draws no fill (the
    /// quotient would be infinite or undefined).
    [[nodiscard]] static double fillWidth(std::optional<double> value, double total, double width);
    /// The capsules' thickness in a bar `height` high.
    [[nodiscard]] static double thickness(double height);
};

} // namespace VexloComponents
