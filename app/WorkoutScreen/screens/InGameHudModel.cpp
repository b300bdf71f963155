/*
 * Reads a ride into display-ready values for the top bar, the bottom bar and the next-block tile.
 * Changes in the ride, its clock or the block controller lead to refresh(), which builds two fresh
 * snapshots with readHud() and readNextBlock() and assigns them field by field, so that only real
 * differences are announced. The points highlight goes around this path with a binding of its own,
 * and the two metric tiles are separate models sharing one motion clock.
 */
#include "InGameHudModel.h"

#include <algorithm>
#include <utility>

#include "Components/UnitAdapters.h"
#include "Dispatch/Scheduler.h"
#include "Workout/InGameViewModel.h"
#include "Workout/InfoBlockController.h"
#include "Workout/InfoBlockFigures.h"
#include "WorkoutScreen/TileRules.h"

namespace VexloWorkoutScreen {
namespace {

using VexloComponents::CaloriesAdapter;
using VexloComponents::DistanceAdapter;
using VexloComponents::HeartRateAdapter;
namespace MeasurementTexts = VexloComponents::MeasurementTexts;

// fromRgbF() takes each channel as a fraction of one, with the opacity last, so the values are
// narrowed to float but not scaled.
QColor qColor(const VexloConstants::Color& color)
{
    return QColor::fromRgbF(static_cast<float>(color.red), static_cast<float>(color.green),
                            static_cast<float>(color.blue), static_cast<float>(color.opacity));
}

QString text(const std::string& value)
{
    return QString::fromStdString(value);
}

/// "Km", "Mi": the unit symbol in lower case with its first letter upper-cased.
QString firstCapitalized(const std::string& symbol)
{
    // Lowering everything first makes the result independent of the symbol's own case: "km" and
    // "KM" both give "Km".
    QString result = text(symbol).toLower();
    // An empty string has no first character to replace, and indexing it would be out of bounds.
    if (!result.isEmpty()) {
        result[0] = result[0].toUpper();
    }
    return result;
}

} // namespace

// The initialisers read m_viewModel rather than the parameter, which is empty once it has been
// moved from; m_viewModel must therefore stay declared ahead of the members that use it. Training
// kind, duration and polyline are taken once here because their properties are CONSTANT: a later
// change in the ride would not reach them. The duration is cut to whole seconds.
InGameHudModel::InGameHudModel(Dispatch::Scheduler& main, std::shared_ptr<VexloWorkout::InGameViewModel> viewModel,
                               std::shared_ptr<VexloWorkout::InfoBlockController> blocks, const std::string& polyline,
                               StyleIngameComponents style, QObject* parent)
    : QObject(parent), m_viewModel(std::move(viewModel)), m_blocks(std::move(blocks)), m_style(style),
      m_metrics(HudMetrics::of(style)), m_polyline(text(polyline)), m_isPowerTraining(m_viewModel->isPowerTraining()),
      m_duration(static_cast<int>(m_viewModel->classDuration())), m_motion(main, GaugeGlide::frameInterval),
      m_intensityTile(std::make_unique<DataFieldTileModel>(main, m_motion, m_viewModel->intensityDataField(), style)),
      m_cadenceTile(std::make_unique<DataFieldTileModel>(main, m_motion, m_viewModel->cadenceDataField(), style)),
      m_edge(main)
{
    // Bound directly, so the highlight does not pass through refresh() and is missing from
    // HudValues on purpose of that split.
    m_edge.bind(m_viewModel->presentationPointsAnimation, m_showPoints, this, &InGameHudModel::showPointsChanged);
    const auto read = [this] { refresh(); };
    m_edge.refreshOn(m_viewModel->objectWillChange, read);
    m_edge.refreshOn(m_viewModel->clock().objectWillChange, read);
    m_edge.refreshOn(m_blocks->objectWillChange, read);
    // The first values are stored without signals, as nothing can be connected to this object yet.
    // With no block announced, readNextBlock() returns a copy of the default m_next: not present,
    // with empty texts.
    m_hud = readHud();
    m_next = readNextBlock();
}

InGameHudModel::~InGameHudModel() = default;

void InGameHudModel::refresh()
{
    // Both snapshots are complete before the first assignment. readNextBlock() may copy from
    // m_next, so it has to run while that still holds the previous values.
    const auto hud = readHud();
    const auto next = readNextBlock();
    // Collects the changes and announces them after the fields are stored, so a handler that reads
    // a second property does not meet a mix of old and new values. A field added to either struct
    // needs its line below, or it keeps its first value.
    DispatchQt::PropertyUpdates updates(this);
    updates.assign(m_hud.calories, hud.calories, &InGameHudModel::caloriesTextChanged);
    updates.assign(m_hud.heartRate, hud.heartRate, &InGameHudModel::heartRateTextChanged);
    updates.assign(m_hud.distance, hud.distance, &InGameHudModel::distanceTextChanged);
    updates.assign(m_hud.distanceUnit, hud.distanceUnit, &InGameHudModel::distanceUnitChanged);
    updates.assign(m_hud.showHeartRate, hud.showHeartRate, &InGameHudModel::showHeartRateTileChanged);
    updates.assign(m_hud.showDistance, hud.showDistance, &InGameHudModel::showDistanceTileChanged);
    updates.assign(m_hud.remainingTime, hud.remainingTime, &InGameHudModel::remainingTimeTextChanged);
    updates.assign(m_hud.points, hud.points, &InGameHudModel::pointsTextChanged);
    updates.assign(m_hud.intensityTileWidth, hud.intensityTileWidth, &InGameHudModel::intensityTileWidthChanged);
    updates.assign(m_hud.cadenceTileWidth, hud.cadenceTileWidth, &InGameHudModel::cadenceTileWidthChanged);
    updates.assign(m_hud.currentTime, hud.currentTime, &InGameHudModel::currentTimeChanged);
    updates.assign(m_hud.currentTimeOfBlock, hud.currentTimeOfBlock, &InGameHudModel::currentTimeOfBlockChanged);
    updates.assign(m_hud.classProgress, hud.classProgress, &InGameHudModel::classProgressChanged);
    updates.assign(m_hud.isBeforeMiddle, hud.isBeforeMiddle, &InGameHudModel::isBeforeMiddleChanged);
    updates.assign(m_hud.currentZoneColor, hud.currentZoneColor, &InGameHudModel::currentZoneColorChanged);
    updates.assign(m_hud.currentZoneText, hud.currentZoneText, &InGameHudModel::currentZoneTextChanged);
    updates.assign(m_hud.blockRemainingText, hud.blockRemainingText, &InGameHudModel::blockRemainingTextChanged);
    updates.assign(m_hud.zoneTagOffset, hud.zoneTagOffset, &InGameHudModel::zoneTagOffsetChanged);
    updates.assign(m_hud.timeTagOffset, hud.timeTagOffset, &InGameHudModel::timeTagOffsetChanged);
    updates.assign(m_next.present, next.present, &InGameHudModel::hasNextBlockChanged);
    updates.assign(m_next.zoneText, next.zoneText, &InGameHudModel::nextZoneTextChanged);
    updates.assign(m_next.zoneColor, next.zoneColor, &InGameHudModel::nextZoneColorChanged);
    updates.assign(m_next.durationText, next.durationText, &InGameHudModel::nextDurationTextChanged);
    updates.assign(m_next.intensityText, next.intensityText, &InGameHudModel::nextIntensityTextChanged);
    updates.assign(m_next.cadenceText, next.cadenceText, &InGameHudModel::nextCadenceTextChanged);
}

// Builds every field from the ride as it stands and leaves the members untouched, which lets the
// constructor and refresh() share it. Some later fields use earlier ones, so the order of the
// lines matters.
InGameHudModel::HudValues InGameHudModel::readHud() const
{
    const auto& ride = *m_viewModel;
    HudValues hud;
    hud.calories = text(
        MeasurementTexts::formattedRoundedValue(CaloriesAdapter::makeMeasurement(static_cast<float>(ride.calories()))));
    hud.heartRate = text(MeasurementTexts::formattedRoundedValue(HeartRateAdapter::makeMeasurement(ride.heartRate())));
    // A ride may have no distance. The text then falls back to 0 metres, while the tile rules
    // below still receive has_value() and can tell a missing distance from a true zero.
    const auto distance = ride.distance();
    const auto localDistance = DistanceAdapter::localized({distance.value_or(0.0), Foundation::Units::meters()});
    hud.distance = text(MeasurementTexts::formattedValue(localDistance));
    // The unit comes from the localized measurement, so that it matches the number formatted just
    // above.
    hud.distanceUnit = firstCapitalized(localDistance.unit.symbol());
    const auto visibility = TileRules::topBar(ride.isPowerTraining(), ride.isHeartRateConnected(),
                                              ride.isSpeedAvailable(), ride.isPowerConnected(), distance.has_value());
    hud.showHeartRate = visibility.heartRate;
    hud.showDistance = visibility.distance;
    hud.remainingTime = text(ride.countDownStr.get());
    hud.points = QString::number(ride.points());
    // Each side tile's width depends on whether its own data field is connected, so it can change
    // in the middle of a ride.
    hud.intensityTileWidth = TileRules::sideTileWidth(m_style, ride.intensityDataField()->isConnected());
    hud.cadenceTileWidth = TileRules::sideTileWidth(m_style, ride.cadenceDataField()->isConnected());
    const auto now = ride.currentTime();
    const auto length = ride.classDuration();
    hud.currentTime = static_cast<int>(now);
    // Cut to whole seconds here, and the remaining-time text below is computed from this same
    // integer, which keeps the two in step.
    hud.currentTimeOfBlock = static_cast<int>(TileRules::currentTimeOfBlock(now, ride.currentBlock().startSeconds()));
    // A class of no length gives 0 instead of a division by zero. The casts keep the fraction: 900
    // of 1800 seconds is 0.5. Time past the end is held at 1, so 1900 of 1800 does not push the
    // marker off the graph.
    hud.classProgress = length > 0 ? std::clamp(static_cast<double>(now) / static_cast<double>(length), 0.0, 1.0) : 0.0;
    hud.isBeforeMiddle = TileRules::isBeforeMiddle(now, length);
    hud.currentZoneColor = qColor(VexloWorkout::InfoBlockFigures::zoneColor(ride.currentBlock()));
    hud.currentZoneText = text(VexloWorkout::InfoBlockFigures::zoneText(ride.currentBlock()));
    hud.blockRemainingText = text(TileRules::blockRemainingText(
        VexloWorkout::InfoBlockFigures::duration(ride.currentBlock()), hud.currentTimeOfBlock));
    // Uses isBeforeMiddle, which must already be set; the tags' shifts depend on the half of the
    // class and on the style.
    const auto offsets = TileRules::zoneGraphTagOffsets(m_style, hud.isBeforeMiddle);
    hud.zoneTagOffset = offsets.zoneTag;
    hud.timeTagOffset = offsets.timeTag;
    return hud;
}

InGameHudModel::NextBlockValues InGameHudModel::readNextBlock() const
{
    const auto& block = m_blocks->nextBlock.get();
    if (!block) {
        // Only the announcement ends: the tile slides out showing the block it showed.
        auto leaving = m_next;
        // With only this flag changed, refresh() finds the texts and colour equal and announces
        // hasNextBlock alone.
        leaving.present = false;
        return leaving;
    }
    NextBlockValues next;
    namespace Figures = VexloWorkout::InfoBlockFigures;
    next.present = true;
    next.zoneText = text(Figures::zoneText(*block));
    next.zoneColor = qColor(Figures::zoneColor(*block));
    next.durationText = text(Figures::durationText(*block));
    // Power training shows the block's power target; otherwise the target is a heart rate, which
    // also needs fcMax().
    next.intensityText =
        text(m_isPowerTraining ? Figures::powerTargetText(*block)
                               : Figures::heartRateTargetText(*block, static_cast<float>(m_blocks->fcMax())));
    next.cadenceText = text(Figures::cadenceTargetText(*block));
    return next;
}

} // namespace VexloWorkoutScreen
