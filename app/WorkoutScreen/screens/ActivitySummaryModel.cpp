/*
 * Copies a finished ride's figures once into Qt strings and tile lists for constant properties.
 */
#include "ActivitySummaryModel.h"

namespace VexloWorkoutScreen {

// Each list gets `this` as parent, so Qt deletes it with the model.
ActivitySummaryModel::ActivitySummaryModel(const ActivitySummary& summary, QObject* parent)
    : QObject(parent), m_title(QString::fromStdString(summary.title)),
      m_startText(QString::fromStdString(summary.startText)),
      m_durationText(QString::fromStdString(summary.durationText)),
      m_summaryTiles(new SummaryTileList(summary.summary, this)),
      m_averageTiles(new SummaryTileList(summary.averages, this)),
      m_pointsTiles(new SummaryTileList(summary.points, this))
{}

} // namespace VexloWorkoutScreen
