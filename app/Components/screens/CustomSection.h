#pragma once

namespace VexloComponents {

/// The titled section: a title of at most 3 lines (then an ellipsis), inset by
/// `horizontalPadding` on both sides, above the caller's content with no margin, then a flexible
/// spacer; 24 points between the children. In a parent that offers unlimited height it is as tall
/// as its children, the two gaps and the spacer's minimum. Thread contract: pure.
struct CustomSection {
    static constexpr double spacing = 24;
    static constexpr int titleMaximumLines = 3;
    /// The spacer's minimum length (the platform's default spacing).
    static constexpr double spacerMinimumLength = 8;

    /// The section's height when the parent offers no height limit.
    [[nodiscard]] static constexpr double unboundedHeight(double titleHeight, double contentHeight)
    {
        return titleHeight + spacing + contentHeight + spacing + spacerMinimumLength;
    }
};

} // namespace VexloComponents
