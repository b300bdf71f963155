#pragma once

#include <memory>
#include <string>

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "DataFieldTileModel.h"
#include "DispatchQt/PropertyUpdates.h"
#include "DispatchQt/QtEdge.h"
#include "HudMetrics.h"
#include "WorkoutScreen/HudMotionClock.h"
#include "WorkoutScreen/StyleIngameComponents.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloWorkout {
class InGameViewModel;
class InfoBlockController;
} // namespace VexloWorkout

namespace VexloWorkoutScreen {

/// The head-up display of a ride, display-ready and read-only: every figure and text of the top
/// and bottom bars with the rules that show or hide their tiles, the live-metric tiles, the
/// points' highlight and the next-block announcement. The ride's values are read on the main
/// queue's next turn after they change, so each workout second reaches the view once; reading
/// changes nothing in the ride.
/// Thread contract: main thread; its reads run on `main`.
class InGameHudModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the workout screen's container")
    Q_PROPERTY(VexloWorkoutScreen::HudMetrics metrics READ metrics CONSTANT)
    // Top bar.
    Q_PROPERTY(QString caloriesText READ caloriesText NOTIFY caloriesTextChanged)
    Q_PROPERTY(QString heartRateText READ heartRateText NOTIFY heartRateTextChanged)
    Q_PROPERTY(QString distanceText READ distanceText NOTIFY distanceTextChanged)
    /// "Km" or "Mi".
    Q_PROPERTY(QString distanceUnit READ distanceUnit NOTIFY distanceUnitChanged)
    Q_PROPERTY(bool showHeartRateTile READ showHeartRateTile NOTIFY showHeartRateTileChanged)
    Q_PROPERTY(bool showDistanceTile READ showDistanceTile NOTIFY showDistanceTileChanged)
    Q_PROPERTY(QString remainingTimeText READ remainingTimeText NOTIFY remainingTimeTextChanged)
    Q_PROPERTY(QString pointsText READ pointsText NOTIFY pointsTextChanged)
    Q_PROPERTY(bool showPoints READ showPoints NOTIFY showPointsChanged)
    // Bottom bar.
    Q_PROPERTY(VexloWorkoutScreen::DataFieldTileModel* intensityTile READ intensityTile CONSTANT)
    Q_PROPERTY(VexloWorkoutScreen::DataFieldTileModel* cadenceTile READ cadenceTile CONSTANT)
    Q_PROPERTY(double intensityTileWidth READ intensityTileWidth NOTIFY intensityTileWidthChanged)
    Q_PROPERTY(double cadenceTileWidth READ cadenceTileWidth NOTIFY cadenceTileWidthChanged)
    Q_PROPERTY(int currentTime READ currentTime NOTIFY currentTimeChanged)
    Q_PROPERTY(int duration READ duration CONSTANT)
    Q_PROPERTY(int currentTimeOfBlock READ currentTimeOfBlock NOTIFY currentTimeOfBlockChanged)
    /// 0...1 through the class, for the graph's progress marker.
    Q_PROPERTY(double classProgress READ classProgress NOTIFY classProgressChanged)
    Q_PROPERTY(bool isBeforeMiddle READ isBeforeMiddle NOTIFY isBeforeMiddleChanged)
    Q_PROPERTY(QString polyline READ polyline CONSTANT)
    Q_PROPERTY(QColor currentZoneColor READ currentZoneColor NOTIFY currentZoneColorChanged)
    /// The zone graph's tags: the block's zone ("Z3") and the time left in it ("01:00"), with
    /// their shifts from the marker line.
    Q_PROPERTY(QString currentZoneText READ currentZoneText NOTIFY currentZoneTextChanged)
    Q_PROPERTY(QString blockRemainingText READ blockRemainingText NOTIFY blockRemainingTextChanged)
    Q_PROPERTY(double zoneTagOffset READ zoneTagOffset NOTIFY zoneTagOffsetChanged)
    Q_PROPERTY(double timeTagOffset READ timeTagOffset NOTIFY timeTagOffsetChanged)
    // Next-block tile: whether a block is announced, and the texts of the block announced last,
    // kept when the announcement ends so that the tile leaves showing what it showed (empty
    // before the first).
    Q_PROPERTY(bool hasNextBlock READ hasNextBlock NOTIFY hasNextBlockChanged)
    Q_PROPERTY(QString nextZoneText READ nextZoneText NOTIFY nextZoneTextChanged)
    Q_PROPERTY(QColor nextZoneColor READ nextZoneColor NOTIFY nextZoneColorChanged)
    Q_PROPERTY(QString nextDurationText READ nextDurationText NOTIFY nextDurationTextChanged)
    Q_PROPERTY(bool isPowerTraining READ isPowerTraining CONSTANT)
    Q_PROPERTY(QString nextIntensityText READ nextIntensityText NOTIFY nextIntensityTextChanged)
    Q_PROPERTY(QString nextCadenceText READ nextCadenceText NOTIFY nextCadenceTextChanged)

public:
    /// `polyline` is the class's encoded power profile, for the graph of the bottom bar.
    InGameHudModel(Dispatch::Scheduler& main, std::shared_ptr<VexloWorkout::InGameViewModel> viewModel,
                   std::shared_ptr<VexloWorkout::InfoBlockController> blocks, const std::string& polyline,
                   StyleIngameComponents style, QObject* parent = nullptr);
    ~InGameHudModel() override;

    [[nodiscard]] HudMetrics metrics() const { return m_metrics; }
    [[nodiscard]] QString caloriesText() const { return m_hud.calories; }
    [[nodiscard]] QString heartRateText() const { return m_hud.heartRate; }
    [[nodiscard]] QString distanceText() const { return m_hud.distance; }
    [[nodiscard]] QString distanceUnit() const { return m_hud.distanceUnit; }
    [[nodiscard]] bool showHeartRateTile() const { return m_hud.showHeartRate; }
    [[nodiscard]] bool showDistanceTile() const { return m_hud.showDistance; }
    [[nodiscard]] QString remainingTimeText() const { return m_hud.remainingTime; }
    [[nodiscard]] QString pointsText() const { return m_hud.points; }
    [[nodiscard]] bool showPoints() const { return m_showPoints; }
    [[nodiscard]] DataFieldTileModel* intensityTile() const { return m_intensityTile.get(); }
    [[nodiscard]] DataFieldTileModel* cadenceTile() const { return m_cadenceTile.get(); }
    [[nodiscard]] double intensityTileWidth() const { return m_hud.intensityTileWidth; }
    [[nodiscard]] double cadenceTileWidth() const { return m_hud.cadenceTileWidth; }
    [[nodiscard]] int currentTime() const { return m_hud.currentTime; }
    [[nodiscard]] int duration() const { return m_duration; }
    [[nodiscard]] int currentTimeOfBlock() const { return m_hud.currentTimeOfBlock; }
    [[nodiscard]] QString currentZoneText() const { return m_hud.currentZoneText; }
    [[nodiscard]] QString blockRemainingText() const { return m_hud.blockRemainingText; }
    [[nodiscard]] double zoneTagOffset() const { return m_hud.zoneTagOffset; }
    [[nodiscard]] double timeTagOffset() const { return m_hud.timeTagOffset; }
    [[nodiscard]] double classProgress() const { return m_hud.classProgress; }
    [[nodiscard]] bool isBeforeMiddle() const { return m_hud.isBeforeMiddle; }
    [[nodiscard]] QString polyline() const { return m_polyline; }
    [[nodiscard]] QColor currentZoneColor() const { return m_hud.currentZoneColor; }
    [[nodiscard]] bool hasNextBlock() const { return m_next.present; }
    [[nodiscard]] QString nextZoneText() const { return m_next.zoneText; }
    [[nodiscard]] QColor nextZoneColor() const { return m_next.zoneColor; }
    [[nodiscard]] QString nextDurationText() const { return m_next.durationText; }
    [[nodiscard]] bool isPowerTraining() const { return m_isPowerTraining; }
    [[nodiscard]] QString nextIntensityText() const { return m_next.intensityText; }
    [[nodiscard]] QString nextCadenceText() const { return m_next.cadenceText; }

signals:
    // The figures are read again once a workout second; each is announced only when it changed.
    void caloriesTextChanged();
    void heartRateTextChanged();
    void distanceTextChanged();
    void distanceUnitChanged();
    void showHeartRateTileChanged();
    void showDistanceTileChanged();
    void remainingTimeTextChanged();
    void pointsTextChanged();
    void showPointsChanged();
    void intensityTileWidthChanged();
    void cadenceTileWidthChanged();
    void currentTimeChanged();
    void currentTimeOfBlockChanged();
    void classProgressChanged();
    void isBeforeMiddleChanged();
    void currentZoneColorChanged();
    void currentZoneTextChanged();
    void blockRemainingTextChanged();
    void zoneTagOffsetChanged();
    void timeTagOffsetChanged();
    void hasNextBlockChanged();
    void nextZoneTextChanged();
    void nextZoneColorChanged();
    void nextDurationTextChanged();
    void nextIntensityTextChanged();
    void nextCadenceTextChanged();

private:
    struct HudValues {
        QString calories;
        QString heartRate;
        QString distance;
        QString distanceUnit;
        bool showHeartRate = false;
        bool showDistance = false;
        QString remainingTime;
        QString points;
        double intensityTileWidth = 0;
        double cadenceTileWidth = 0;
        int currentTime = 0;
        int currentTimeOfBlock = 0;
        double classProgress = 0;
        bool isBeforeMiddle = true;
        QColor currentZoneColor;
        QString currentZoneText;
        QString blockRemainingText;
        double zoneTagOffset = 0;
        double timeTagOffset = 0;
    };
    struct NextBlockValues {
        bool present = false;
        QString zoneText;
        QColor zoneColor;
        QString durationText;
        QString intensityText;
        QString cadenceText;
    };

    /// Reads the ride's values into the properties; changes nothing else.
    void refresh();
    [[nodiscard]] HudValues readHud() const;
    [[nodiscard]] NextBlockValues readNextBlock() const;

    std::shared_ptr<VexloWorkout::InGameViewModel> m_viewModel;
    std::shared_ptr<VexloWorkout::InfoBlockController> m_blocks;
    StyleIngameComponents m_style;
    HudMetrics m_metrics;
    QString m_polyline;
    bool m_isPowerTraining;
    int m_duration;
    bool m_showPoints = false;
    HudValues m_hud;
    NextBlockValues m_next;
    /// The tiles' motion on one clock: before the tiles, which listen to it.
    HudMotionClock m_motion;
    std::unique_ptr<DataFieldTileModel> m_intensityTile;
    std::unique_ptr<DataFieldTileModel> m_cadenceTile;
    DispatchQt::QtEdge m_edge;
};

} // namespace VexloWorkoutScreen
