#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace VexloComponents {

/// The small tile of one activity's total points, as the metric-label builder draws it: the
/// figure, the points icon and its caption, 56 high with 16 between its line and its content.
/// A plain value; any thread.
struct TotalPointsField {
    std::string value;
    std::string_view iconName = "icon-vexlo-points";
    std::string_view captionKey = "activity_section_points_total";
    double height = 56;
    double spacing = 16;

    /// The plain decimal figure: a minus sign when negative, no grouping (1234567 reads 1234567).
    [[nodiscard]] static TotalPointsField of(std::int64_t totalPoints);
};

} // namespace VexloComponents
