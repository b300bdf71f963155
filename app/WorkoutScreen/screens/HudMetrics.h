/*
 * Declares the value through which QML reads the display's sizes. A caller gets a filled one from
 * of(), which looks up every figure for a style, and then passes it around by copy. Each property
 * reads the field of the same name directly, so there are no getters and no signals.
 */
#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "WorkoutScreen/StyleIngameComponents.h"

namespace VexloWorkoutScreen {

/// The head-up display's sizes for one style, in points, as one typed value for QML.
/// Thread contract: a value type; any thread.
struct HudMetrics {
    // Q_GADGET gives a plain struct properties that QML can read, without the identity and signals
    // of a QObject. They are CONSTANT, so a binding is not told when a field changes: another
    // style calls for another whole value. A new size needs a field, a property here and an
    // assignment in of().
    Q_GADGET
    QML_VALUE_TYPE(hudMetrics)
    Q_PROPERTY(double topColumnSpacing MEMBER topColumnSpacing CONSTANT)
    Q_PROPERTY(double topTileHeight MEMBER topTileHeight CONSTANT)
    Q_PROPERTY(double topTileSpacing MEMBER topTileSpacing CONSTANT)
    Q_PROPERTY(int topTileFontSize MEMBER topTileFontSize CONSTANT)
    Q_PROPERTY(double topVerticalPadding MEMBER topVerticalPadding CONSTANT)
    Q_PROPERTY(double topHorizontalPadding MEMBER topHorizontalPadding CONSTANT)
    Q_PROPERTY(double tileIconMaxHeight MEMBER tileIconMaxHeight CONSTANT)
    Q_PROPERTY(double flourishOffsetX MEMBER flourishOffsetX CONSTANT)
    Q_PROPERTY(double bottomOuterMargin MEMBER bottomOuterMargin CONSTANT)
    Q_PROPERTY(double graphHeight MEMBER graphHeight CONSTANT)
    Q_PROPERTY(double bottomVerticalMargin MEMBER bottomVerticalMargin CONSTANT)
    Q_PROPERTY(double blockLabelHeight MEMBER blockLabelHeight CONSTANT)
    Q_PROPERTY(int blockLabelFontSize MEMBER blockLabelFontSize CONSTANT)
    // The workout zone graph.
    Q_PROPERTY(double zoneLineWidth MEMBER zoneLineWidth CONSTANT)
    Q_PROPERTY(double zoneGraphHeight MEMBER zoneGraphHeight CONSTANT)
    Q_PROPERTY(double markerLineWidth MEMBER markerLineWidth CONSTANT)
    Q_PROPERTY(double zoneTagWidth MEMBER zoneTagWidth CONSTANT)
    Q_PROPERTY(double timeTagWidth MEMBER timeTagWidth CONSTANT)
    Q_PROPERTY(double tagHeight MEMBER tagHeight CONSTANT)
    Q_PROPERTY(int tagFontSize MEMBER tagFontSize CONSTANT)
    /// Only the small style shows the time tag once, across the top of the strip.
    Q_PROPERTY(bool timeTagOnTop MEMBER timeTagOnTop CONSTANT)

public:
    // Starts from a default value and sets each field, so nothing is left at zero by omission.
    static HudMetrics of(StyleIngameComponents style);

    // The zeros only make a default-constructed value well defined; they are not usable sizes.
    double topColumnSpacing = 0;
    double topTileHeight = 0;
    double topTileSpacing = 0;
    int topTileFontSize = 0;
    double topVerticalPadding = 0;
    double topHorizontalPadding = 0;
    double tileIconMaxHeight = 0;
    double flourishOffsetX = 0;
    double bottomOuterMargin = 0;
    double graphHeight = 0;
    double bottomVerticalMargin = 0;
    double blockLabelHeight = 0;
    int blockLabelFontSize = 0;
    double zoneLineWidth = 0;
    double zoneGraphHeight = 0;
    double markerLineWidth = 0;
    double zoneTagWidth = 0;
    double timeTagWidth = 0;
    double tagHeight = 0;
    int tagFontSize = 0;
    // Stays false for every style but small.
    bool timeTagOnTop = false;
};

} // namespace VexloWorkoutScreen
