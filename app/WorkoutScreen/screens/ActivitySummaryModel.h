#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "SummaryTileList.h"
#include "WorkoutScreen/ActivitySummary.h"

namespace VexloWorkoutScreen {

/// The summary of a finished ride, display-ready: the class's title, when it was ridden and for
/// how long, and its three rows of tiles (summary, averages, points) with their section titles.
/// A saved ride's figures do not change while it is shown, so it is made once from them.
/// Thread contract: main thread.
class ActivitySummaryModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made from a finished ride")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString startText READ startText CONSTANT)
    Q_PROPERTY(QString durationText READ durationText CONSTANT)
    Q_PROPERTY(bool showsDuration READ showsDuration CONSTANT)
    Q_PROPERTY(VexloWorkoutScreen::SummaryTileList* summaryTiles READ summaryTiles CONSTANT)
    Q_PROPERTY(VexloWorkoutScreen::SummaryTileList* averageTiles READ averageTiles CONSTANT)
    Q_PROPERTY(VexloWorkoutScreen::SummaryTileList* pointsTiles READ pointsTiles CONSTANT)

public:
    explicit ActivitySummaryModel(const ActivitySummary& summary, QObject* parent = nullptr);

    [[nodiscard]] QString title() const { return m_title; }
    [[nodiscard]] QString startText() const { return m_startText; }
    [[nodiscard]] QString durationText() const { return m_durationText; }
    [[nodiscard]] bool showsDuration() const { return !m_durationText.isEmpty(); }
    [[nodiscard]] SummaryTileList* summaryTiles() const { return m_summaryTiles; }
    [[nodiscard]] SummaryTileList* averageTiles() const { return m_averageTiles; }
    [[nodiscard]] SummaryTileList* pointsTiles() const { return m_pointsTiles; }

private:
    QString m_title;
    QString m_startText;
    QString m_durationText;
    // Children of this object.
    SummaryTileList* m_summaryTiles;
    SummaryTileList* m_averageTiles;
    SummaryTileList* m_pointsTiles;
};

} // namespace VexloWorkoutScreen
