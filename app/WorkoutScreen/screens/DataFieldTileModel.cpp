#include "DataFieldTileModel.h"

#include <cmath>

#include "Dispatch/Scheduler.h"
#include "DispatchQt/PropertyUpdates.h"
#include "VexloDezedozUI/ColorTheme.h"
#include "Workout/CadenceDataField.h"
#include "WorkoutScreen/TileRules.h"

namespace VexloWorkoutScreen {
namespace {

DataFieldTileModel::Tint tintOf(TileRules::ValueTint tint)
{
    switch (tint) {
    case TileRules::ValueTint::success:
        return DataFieldTileModel::Success;
    case TileRules::ValueTint::error:
        return DataFieldTileModel::Error;
    case TileRules::ValueTint::white:
        break;
    }
    return DataFieldTileModel::White;
}

/// The steps between the track's two colours: one per level of an 8-bit channel.
constexpr double trackLevels = 255;

/// The track's colour `level` steps of `trackLevels` from the success colour to the error colour,
/// each channel mixed linearly, as a colour animation does.
QColor trackColorAt(double level)
{
    const auto& theme = VexloDezedozUI::ColorCatalogue::darkTheme();
    const auto from = theme.color(VexloDezedozUI::Palette::success);
    const auto to = theme.color(VexloDezedozUI::Palette::error);
    const double share = level / trackLevels;
    const auto mix = [share](std::uint8_t a, std::uint8_t b) {
        return static_cast<int>(std::lround(a + (b - a) * share));
    };
    return QColor::fromRgb(mix(from.red, to.red), mix(from.green, to.green), mix(from.blue, to.blue),
                           mix(from.alpha, to.alpha));
}

} // namespace

DataFieldTileModel::DataFieldTileModel(Dispatch::Scheduler& main, HudMotionClock& motion,
                                       std::shared_ptr<VexloWorkout::DataField> field, StyleIngameComponents style,
                                       QObject* parent)
    : QObject(parent), m_main(main), m_motion(motion), m_field(std::move(field)), m_style(style), m_edge(main)
{
    const auto* cadence = dynamic_cast<const VexloWorkout::CadenceDataField*>(m_field.get());
    m_isCadence = cadence != nullptr;
    // A field announces before it stores: read it on a later turn, once for a burst of changes.
    m_edge.refreshOn(m_field->objectWillChange, [this] { refresh(); });
    m_listening = m_motion.listen([this] { return motionTick(); });
    refresh();
}

DataFieldTileModel::~DataFieldTileModel()
{
    if (m_swing.isSwinging()) {
        // The dots were the clock's tempo.
        m_motion.setTempo(Dispatch::Duration::zero());
    }
}

double DataFieldTileModel::gaugeSide() const
{
    return StyleMetrics::intensityTile(m_style).gaugeColumnWidth;
}

double DataFieldTileModel::markerSize() const
{
    return StyleMetrics::gauge(m_style).markerSize;
}

double DataFieldTileModel::trackWidth() const
{
    return StyleMetrics::gauge(m_style).trackWidth;
}

double DataFieldTileModel::centreLineLength() const
{
    return TileRules::centreLineLength(m_style);
}

int DataFieldTileModel::gaugeFontSize() const
{
    return StyleMetrics::gauge(m_style).valuesFontSize;
}

double DataFieldTileModel::tileHeight() const
{
    return StyleMetrics::intensityTile(m_style).tileHeight;
}

int DataFieldTileModel::valueFontSize() const
{
    return StyleMetrics::intensityTile(m_style).valueFontSize;
}

double DataFieldTileModel::iconHeight() const
{
    return StyleMetrics::intensityTile(m_style).iconHeight;
}

void DataFieldTileModel::refresh()
{
    const auto presentation = TileRules::intensityField(*m_field);
    {
        DispatchQt::PropertyUpdates updates(this);
        updates.assign(m_valueText, QString::fromStdString(presentation.valueText),
                       &DataFieldTileModel::valueTextChanged);
        updates.assign(m_tint, tintOf(presentation.valueTint), &DataFieldTileModel::tintChanged);
        updates.assign(m_iconOpacity, presentation.iconOpacity, &DataFieldTileModel::iconOpacityChanged);
        updates.assign(m_connected, presentation.showsGauge, &DataFieldTileModel::connectedChanged);
        updates.assign(m_hasCaption, presentation.caption.has_value(), &DataFieldTileModel::hasCaptionChanged);
        updates.assign(m_caption, QString::fromStdString(presentation.caption.value_or(std::string())),
                       &DataFieldTileModel::captionChanged);
        updates.assign(m_iconName, QString::fromStdString(presentation.iconName), &DataFieldTileModel::iconNameChanged);
        updates.assign(m_maxText, QString::fromStdString(m_field->formattedMax()), &DataFieldTileModel::maxTextChanged);
        updates.assign(m_minText, QString::fromStdString(m_field->formattedMin()), &DataFieldTileModel::minTextChanged);
        updates.assign(m_markerCentreFromTop, TileRules::markerCentreFromTop(*m_field, gaugeSide(), m_style),
                       &DataFieldTileModel::markerCentreFromTopChanged);
    }
    // The track shows the error colour also when there is no range to hold.
    glideTo(m_markerCentreFromTop - markerSize() / 2, m_tint == Success ? 0 : trackLevels);
    if (const auto* cadence = dynamic_cast<const VexloWorkout::CadenceDataField*>(m_field.get())) {
        if (m_swing.setSwapSeconds(cadence->rpm.get())) {
            emit swapSecondsChanged();
            restartSwing();
        }
    }
}

void DataFieldTileModel::glideTo(double markerTop, double trackLevel)
{
    if (!m_glide) {
        // The first place and colour are taken at once.
        m_glide.emplace(markerTop);
        m_markerTop = m_glide->drawnAt(m_main.now());
        m_trackGlide.emplace(trackLevel);
        m_trackColor = trackColorAt(trackLevel);
        return;
    }
    const auto now = m_main.now();
    // Both glides start together, so they move on the same ticks.
    const bool markerMoves = m_glide->moveTo(markerTop, now);
    const bool trackMoves = m_trackGlide->moveTo(trackLevel, now);
    if (markerMoves || trackMoves) {
        m_motion.wake();
    }
}

bool DataFieldTileModel::motionTick()
{
    // One frame carries the dots' step and the marker's and the track's places.
    DispatchQt::PropertyUpdates updates(this);
    if (m_swing.isSwinging()) {
        m_swing.step();
        showDots(updates);
    }
    if (!m_glide) {
        return false;
    }
    const auto now = m_main.now();
    updates.assign(m_markerTop, m_glide->drawnAt(now), &DataFieldTileModel::markerTopChanged);
    updates.assign(m_trackColor, trackColorAt(m_trackGlide->drawnAt(now)), &DataFieldTileModel::trackColorChanged);
    return m_glide->isGliding(now) || m_trackGlide->isGliding(now);
}

void DataFieldTileModel::restartSwing()
{
    {
        DispatchQt::PropertyUpdates updates(this);
        showDots(updates);
    }
    // A new tempo starts the clock's ticks anew, so the swing starts from rest on its first step.
    m_motion.setTempo(m_swing.stepInterval());
}

template <class Updates>
void DataFieldTileModel::showDots(Updates& updates)
{
    const auto sizes = m_swing.sizes();
    updates.assign(m_dots.first, sizes.first, &DataFieldTileModel::firstDotSizeChanged);
    updates.assign(m_dots.second, sizes.second, &DataFieldTileModel::secondDotSizeChanged);
}

} // namespace VexloWorkoutScreen
