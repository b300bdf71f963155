/*
 * Gathers the sizes of one display style from the separate style tables into a single flat value.
 * Most figures are copied as they are; the icon height and flourish offset are computed from the
 * top tile's height, and the time tag's place from the style itself.
 */
#include "HudMetrics.h"

#include "WorkoutScreen/TileRules.h"

namespace VexloWorkoutScreen {

HudMetrics HudMetrics::of(StyleIngameComponents style)
{
    const auto top = StyleMetrics::topBar(style);
    const auto bottom = StyleMetrics::bottomBar(style);
    const auto block = StyleMetrics::infoBlock(style);
    HudMetrics metrics;
    metrics.topColumnSpacing = top.columnSpacing;
    metrics.topTileHeight = top.tileHeight;
    metrics.topTileSpacing = top.tileSpacing;
    metrics.topTileFontSize = top.tileFontSize;
    metrics.topVerticalPadding = top.verticalPadding;
    metrics.topHorizontalPadding = top.horizontalPadding;
    // These two follow the tile height, so a change to that height in the style table moves them
    // along with it.
    metrics.tileIconMaxHeight = TileRules::tileIconMaxHeight(top.tileHeight);
    metrics.flourishOffsetX = TileRules::flourishOffsetX(top.tileHeight);
    metrics.bottomOuterMargin = bottom.outerMargin;
    metrics.graphHeight = bottom.graphHeight;
    metrics.bottomVerticalMargin = bottom.verticalMargin;
    metrics.blockLabelHeight = block.labelHeight;
    metrics.blockLabelFontSize = block.labelFontSize;
    const auto graph = StyleMetrics::zoneGraph(style);
    metrics.zoneLineWidth = graph.lineWidth;
    metrics.zoneGraphHeight = graph.graphHeight;
    metrics.markerLineWidth = graph.markerLineWidth;
    metrics.zoneTagWidth = graph.zoneTagWidth;
    metrics.timeTagWidth = graph.timeTagWidth;
    metrics.tagHeight = graph.tagHeight;
    metrics.tagFontSize = graph.tagFontSize;
    // A new style gets false here unless this comparison is widened.
    metrics.timeTagOnTop = style == StyleIngameComponents::small;
    return metrics;
}

} // namespace VexloWorkoutScreen
