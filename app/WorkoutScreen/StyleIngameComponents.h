#pragma once

namespace VexloWorkoutScreen {

/// The size class of the workout's head-up display; the desktop always rides with `big`.
enum class StyleIngameComponents { small, normal, big };

/// Sizes of the large live-metric tile (the intensity and cadence tiles), in points.
struct IntensityTileMetrics {
    double tileHeight;
    /// Points of the UI kit's heading font of the value (56, 40 or 32).
    int valueFontSize;
    double iconHeight;
    /// Always half the tile's height.
    double gaugeColumnWidth;
};

/// Sizes of the gauge bar beside a tile, in points.
struct GaugeMetrics {
    double markerSize;
    double trackWidth;
    /// The marker with its outline (`markerSize` + the 1-point line).
    double markerOuterSize;
    int valuesFontSize;
    static constexpr double lineWidth = 1.0;
};

/// Sizes of the top head-up bar, in points.
struct TopBarMetrics {
    double columnSpacing;
    double tileHeight;
    double tileSpacing;
    int tileFontSize;
    double verticalPadding;
    double horizontalPadding;
};

/// Sizes of the bottom head-up bar, in points.
struct BottomBarMetrics {
    double connectedTileWidth;
    double disconnectedTileWidth;
    double outerMargin;
    double graphHeight;
    double verticalMargin;
};

/// Sizes of the workout zone graph (the class's graph with the rider's marker), in points.
struct ZoneGraphMetrics {
    /// The zone line graph's stroke and the height of one level.
    double lineWidth;
    /// Five line widths.
    double graphHeight;
    double markerLineWidth;
    double zoneTagWidth;
    double timeTagWidth;
    /// Both tags are this high.
    double tagHeight;
    /// Points of the tags' heading font (headingXS 24, heading3XS 16).
    int tagFontSize;
};

/// Sizes of the training-block tile's labels, in points.
struct InfoBlockMetrics {
    double labelHeight;
    int labelFontSize;
};

/// Each in-game view's own table of sizes per style. Thread contract: pure; any thread.
namespace StyleMetrics {

constexpr IntensityTileMetrics intensityTile(StyleIngameComponents style)
{
    switch (style) {
    case StyleIngameComponents::small:
        return {80, 32, 24, 40};
    case StyleIngameComponents::normal:
        return {80, 40, 32, 40};
    case StyleIngameComponents::big:
        break;
    }
    return {120, 56, 48, 60};
}

constexpr GaugeMetrics gauge(StyleIngameComponents style)
{
    // heading3XS and heading2XS of the UI kit's type scale.
    if (style == StyleIngameComponents::big) {
        return {12, 18, 12 + GaugeMetrics::lineWidth, 20};
    }
    return {8, 12, 8 + GaugeMetrics::lineWidth, 16};
}

/// `onDesktop`: the interface idiom is the desktop's, which pads the big bar further.
constexpr TopBarMetrics topBar(StyleIngameComponents style, bool onDesktop = true)
{
    if (style == StyleIngameComponents::big) {
        return {24, 48, 16, 32, onDesktop ? 64.0 : 32.0, 44};
    }
    return {16, 32, 8, 24, 16, 32};
}

constexpr BottomBarMetrics bottomBar(StyleIngameComponents style)
{
    if (style == StyleIngameComponents::big) {
        return {200, 120, 28, 120, 32};
    }
    return {184, 120, 16, 80, 16};
}

constexpr ZoneGraphMetrics zoneGraph(StyleIngameComponents style)
{
    if (style == StyleIngameComponents::big) {
        return {8, 40, 2, 64, 128, 40, 24};
    }
    return {4, 20, 1, 40, 72, 24, 16};
}

constexpr InfoBlockMetrics infoBlock(StyleIngameComponents style)
{
    if (style == StyleIngameComponents::big) {
        return {40, 24};
    }
    return {24, 16};
}

} // namespace StyleMetrics

} // namespace VexloWorkoutScreen
