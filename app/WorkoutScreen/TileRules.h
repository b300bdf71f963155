#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "Workout/DataField.h"
#include "WorkoutScreen/StyleIngameComponents.h"

/// What the head-up tiles show and where, worked out from the ride's values so that the views
/// only lay out and bind. Thread contract: pure functions; any thread that may read the field.
namespace VexloWorkoutScreen::TileRules {

/// The colour a tile paints its figure in.
enum class ValueTint { white, success, error };

/// The large live-metric tile of one data field (power, heart rate or cadence).
struct IntensityFieldPresentation {
    /// The value while a device feeds the field, else its goal.
    std::string valueText;
    /// In-range success or out-of-range error while connected, else white.
    ValueTint valueTint;
    /// 1 while connected, 0.6 without a device.
    double iconOpacity;
    /// The gauge is drawn only while a device feeds the field.
    bool showsGauge;
    /// Caption written up the outer edge, verbatim; none without a caption column.
    std::optional<std::string> caption;
    std::string iconName;
};

IntensityFieldPresentation intensityField(const VexloWorkout::DataField& field);

/// Where the gauge's marker sits in a square of side `side`: its centre's distance below the
/// square's top edge. The travel is side − (outer marker + half a line); the maximum is at the top.
double markerCentreFromTop(const VexloWorkout::DataField& field, double side, StyleIngameComponents style);
/// The centre line across the track: twice the track's width.
double centreLineLength(StyleIngameComponents style);

/// Which optional tiles the top bar's leading column holds.
struct TopBarVisibility {
    bool heartRate;
    bool distance;
};
/// Heart rate only in a power-scored ride with a heart-rate source; distance once there is one
/// and a speed source or a power device is connected.
TopBarVisibility topBar(bool isPowerTraining, bool isHeartRateConnected, bool isSpeedAvailable, bool isPowerConnected,
                        bool hasDistance);
/// The points flourish's shift from its trailing place: x = −(tile height ÷ 1.33) − 16, y = 16.
double flourishOffsetX(double tileHeight);
/// The icon of a value tile is never taller than this.
double tileIconMaxHeight(double tileHeight);

/// Width of a bottom-bar side tile: wide while its device is connected.
double sideTileWidth(StyleIngameComponents style, bool connected);
/// True while the elapsed time is at most half the class (single-precision quotient, so a
/// class of length 0 is past its middle at once).
bool isBeforeMiddle(std::int64_t currentTime, std::int64_t duration);

/// Where the zone graph's two tags sit beside its marker line, as shifts from the marker's left
/// edge: before the middle the zone tag starts at the marker and the time tag follows 4 points
/// on; after it the zone tag ends 1 point right of the marker and the time tag 4 points left of
/// the zone tag.
struct ZoneGraphTagOffsets {
    double zoneTag;
    double timeTag;
    friend bool operator==(const ZoneGraphTagOffsets&, const ZoneGraphTagOffsets&) = default;
};
ZoneGraphTagOffsets zoneGraphTagOffsets(StyleIngameComponents style, bool isBeforeMiddle);

/// The time tag's text: the whole seconds left in the block ("mm:ss"; the block's length
/// truncated, less the seconds ridden).
std::string blockRemainingText(float blockSeconds, std::int64_t currentTimeOfBlock);
/// Seconds into the current block: the block's start loses its fraction before the subtraction.
std::int64_t currentTimeOfBlock(std::int64_t currentTime, float blockStartSeconds);

} // namespace VexloWorkoutScreen::TileRules
