#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "DataFieldTileModel.h"
#include "Dispatch/CancellationToken.h"
#include "HudMetrics.h"
#include "Reactive/CancellableSet.h"
#include "Workout/FinishInGameUseCase.h"
#include "Workout/InGameDeviceController.h"
#include "Workout/InGameViewModel.h"
#include "Workout/InfoBlockController.h"
#include "WorkoutScreen/CountDownSequence.h"
#include "WorkoutScreen/StyleIngameComponents.h"
#include "WorkoutScreen/WorkoutHandBack.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloWorkoutScreen {

/// What the workout screen is built over: the ride's session and the controllers it shares with
/// it, the class's graph line and how the screen hands the ride back.
struct InGameScreenParts {
    std::shared_ptr<VexloWorkout::InGameViewModel> viewModel;
    std::shared_ptr<VexloWorkout::InfoBlockController> infoblocksController;
    std::shared_ptr<VexloWorkout::InGameDeviceController> inGameDeviceController;
    /// The class's encoded power profile, for the graph of the bottom bar.
    std::string polyline;
    std::shared_ptr<WorkoutHandBack> handBack;
    /// `big` on the desktop.
    StyleIngameComponents style = StyleIngameComponents::big;
};

/// The workout screen's one model: the stage (countdown, ride, uploading), the start countdown,
/// play and pause, the in-game menu flag, every figure and text of the head-up display with the
/// rules that show or hide its tiles, the next-block announcement, the connection banner, the
/// synchronising notice, the end-of-ride question and the hand-back of the finished ride. The
/// ride's values are read again on the main queue's next turn after they change, so each
/// workout second reaches the view once. QML lays out and binds; it decides nothing.
/// Thread contract: main thread; its deferred work runs on `main`.
class InGameScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the workout's container")
    // Stage and lifecycle.
    /// "countdown", "ride" or "uploading".
    Q_PROPERTY(QString stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(QString countDownText READ countDownText NOTIFY countDownChanged)
    Q_PROPERTY(bool countDownPrimaryBackground READ countDownPrimaryBackground NOTIFY countDownChanged)
    /// Grows at every tick, so the view restarts the tick's animation.
    Q_PROPERTY(int countDownTick READ countDownTick NOTIFY countDownChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying WRITE setPlaying NOTIFY isPlayingChanged)
    Q_PROPERTY(bool isPresentedSubHud READ isPresentedSubHud WRITE setPresentedSubHud NOTIFY isPresentedSubHudChanged)
    Q_PROPERTY(bool seeking READ seeking NOTIFY seekingChanged)
    Q_PROPERTY(QObject* player READ player CONSTANT)
    Q_PROPERTY(VexloWorkoutScreen::HudMetrics metrics READ metrics CONSTANT)
    // Top bar.
    Q_PROPERTY(QString caloriesText READ caloriesText NOTIFY hudChanged)
    Q_PROPERTY(QString heartRateText READ heartRateText NOTIFY hudChanged)
    Q_PROPERTY(QString distanceText READ distanceText NOTIFY hudChanged)
    /// "Km" or "Mi".
    Q_PROPERTY(QString distanceUnit READ distanceUnit NOTIFY hudChanged)
    Q_PROPERTY(bool showHeartRateTile READ showHeartRateTile NOTIFY hudChanged)
    Q_PROPERTY(bool showDistanceTile READ showDistanceTile NOTIFY hudChanged)
    Q_PROPERTY(QString remainingTimeText READ remainingTimeText NOTIFY hudChanged)
    Q_PROPERTY(QString pointsText READ pointsText NOTIFY hudChanged)
    Q_PROPERTY(bool showPoints READ showPoints NOTIFY showPointsChanged)
    // Bottom bar.
    Q_PROPERTY(VexloWorkoutScreen::DataFieldTileModel* intensityTile READ intensityTile CONSTANT)
    Q_PROPERTY(VexloWorkoutScreen::DataFieldTileModel* cadenceTile READ cadenceTile CONSTANT)
    Q_PROPERTY(double intensityTileWidth READ intensityTileWidth NOTIFY hudChanged)
    Q_PROPERTY(double cadenceTileWidth READ cadenceTileWidth NOTIFY hudChanged)
    Q_PROPERTY(int currentTime READ currentTime NOTIFY hudChanged)
    Q_PROPERTY(int duration READ duration CONSTANT)
    Q_PROPERTY(int currentTimeOfBlock READ currentTimeOfBlock NOTIFY hudChanged)
    /// 0...1 through the class, for the graph's progress marker.
    Q_PROPERTY(double classProgress READ classProgress NOTIFY hudChanged)
    Q_PROPERTY(bool isBeforeMiddle READ isBeforeMiddle NOTIFY hudChanged)
    Q_PROPERTY(QString polyline READ polyline CONSTANT)
    Q_PROPERTY(QColor currentZoneColor READ currentZoneColor NOTIFY hudChanged)
    // Next-block tile.
    Q_PROPERTY(bool hasNextBlock READ hasNextBlock NOTIFY nextBlockChanged)
    Q_PROPERTY(QString nextZoneText READ nextZoneText NOTIFY nextBlockChanged)
    Q_PROPERTY(QColor nextZoneColor READ nextZoneColor NOTIFY nextBlockChanged)
    Q_PROPERTY(QString nextDurationText READ nextDurationText NOTIFY nextBlockChanged)
    Q_PROPERTY(bool isPowerTraining READ isPowerTraining CONSTANT)
    Q_PROPERTY(QString nextIntensityText READ nextIntensityText NOTIFY nextBlockChanged)
    Q_PROPERTY(QString nextCadenceText READ nextCadenceText NOTIFY nextBlockChanged)
    // Connection banner.
    Q_PROPERTY(bool refreshDeviceConnection READ refreshDeviceConnection NOTIFY bannerChanged)
    /// The banner's string-table key; empty for no status.
    Q_PROPERTY(QString bannerTextKey READ bannerTextKey NOTIFY bannerChanged)
    /// "success", "error" or "" (clear).
    Q_PROPERTY(QString bannerTint READ bannerTint NOTIFY bannerChanged)
    // End-of-ride question.
    Q_PROPERTY(bool showAlertClose READ showAlertClose NOTIFY alertChanged)
    Q_PROPERTY(QString alertTitleKey READ alertTitleKey NOTIFY alertChanged)
    Q_PROPERTY(QString alertMessageKey READ alertMessageKey NOTIFY alertChanged)
    Q_PROPERTY(QString alertFirstButtonKey READ alertFirstButtonKey NOTIFY alertChanged)
    Q_PROPERTY(QString alertSecondButtonKey READ alertSecondButtonKey NOTIFY alertChanged)

public:
    InGameScreenModel(Dispatch::Scheduler& main, InGameScreenParts parts, QObject* parent = nullptr);
    ~InGameScreenModel() override;

    [[nodiscard]] QString stage() const;
    [[nodiscard]] QString countDownText() const;
    [[nodiscard]] bool countDownPrimaryBackground() const { return m_countDown.primaryBackground(); }
    [[nodiscard]] int countDownTick() const { return 4 - m_countDown.currentTime.get(); }
    [[nodiscard]] bool isPlaying() const { return m_isPlaying; }
    void setPlaying(bool playing);
    [[nodiscard]] bool isPresentedSubHud() const { return m_isPresentedSubHud; }
    void setPresentedSubHud(bool presented);
    [[nodiscard]] bool seeking() const { return m_seeking; }
    [[nodiscard]] QObject* player() const { return m_player; }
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
    [[nodiscard]] DataFieldTileModel* intensityTile() const { return m_intensityTile; }
    [[nodiscard]] DataFieldTileModel* cadenceTile() const { return m_cadenceTile; }
    [[nodiscard]] double intensityTileWidth() const { return m_hud.intensityTileWidth; }
    [[nodiscard]] double cadenceTileWidth() const { return m_hud.cadenceTileWidth; }
    [[nodiscard]] int currentTime() const { return m_hud.currentTime; }
    [[nodiscard]] int duration() const;
    [[nodiscard]] int currentTimeOfBlock() const { return m_hud.currentTimeOfBlock; }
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
    [[nodiscard]] bool refreshDeviceConnection() const { return m_refreshDeviceConnection; }
    [[nodiscard]] QString bannerTextKey() const;
    [[nodiscard]] QString bannerTint() const;
    [[nodiscard]] bool showAlertClose() const { return m_viewModel->showAlertClose.get(); }
    [[nodiscard]] QString alertTitleKey() const { return m_alert.title; }
    [[nodiscard]] QString alertMessageKey() const { return m_alert.message; }
    [[nodiscard]] QString alertFirstButtonKey() const { return m_alert.firstButton; }
    [[nodiscard]] QString alertSecondButtonKey() const { return m_alert.secondButton; }

    /// The countdown came on screen: its ticks start.
    Q_INVOKABLE void countDownAppeared();
    /// The play and pause button or the space bar.
    Q_INVOKABLE void togglePlay();
    /// The "<" button or key: opens or closes the in-game menu.
    Q_INVOKABLE void toggleSubHud();
    /// The rider asks to end the ride: the ride pauses and the end question opens.
    Q_INVOKABLE void requestClose();
    /// A button of the end question, 0 for the first and 1 for the second.
    Q_INVOKABLE void chooseAlertButton(int index);
    /// The screen left the window (closed, or covered by a sheet).
    Q_INVOKABLE void screenDisappeared();
    /// Whether a sheet chosen from the in-game menu is on screen.
    void setSheetPresented(bool presented) { m_sheetPresented = presented; }

signals:
    void stageChanged();
    void countDownChanged();
    void isPlayingChanged();
    void isPresentedSubHudChanged();
    void seekingChanged();
    /// The figures of the head-up display, read again once a workout second.
    void hudChanged();
    void showPointsChanged();
    void nextBlockChanged();
    void bannerChanged();
    void alertChanged();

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
        friend bool operator==(const HudValues&, const HudValues&) = default;
    };
    struct NextBlockValues {
        bool present = false;
        QString zoneText;
        QColor zoneColor;
        QString durationText;
        QString intensityText;
        QString cadenceText;
        friend bool operator==(const NextBlockValues&, const NextBlockValues&) = default;
    };
    struct AlertTexts {
        QString title;
        QString message;
        QString firstButton;
        QString secondButton;
        friend bool operator==(const AlertTexts&, const AlertTexts&) = default;
    };

    void subscribe();
    void scheduleRefresh();
    void refresh();
    void setStage(int stage);
    void countDownEnded();
    void activityFinished(const std::optional<VexloContainer::ObjectID>& activity);
    void endProcessFinished(bool finished);
    void connectionStatusChanged(VexloWorkout::InGameStatusConnection status);
    void closeAlertChosen(VexloWorkout::FinishInGameState state);
    void closeOnce();

    Dispatch::Scheduler& m_main;
    std::shared_ptr<VexloWorkout::InGameViewModel> m_viewModel;
    std::shared_ptr<VexloWorkout::InfoBlockController> m_blocks;
    std::shared_ptr<VexloWorkout::InGameDeviceController> m_deviceController;
    std::shared_ptr<WorkoutHandBack> m_handBack;
    StyleIngameComponents m_style;
    HudMetrics m_metrics;
    QString m_polyline;
    bool m_isPowerTraining;
    CountDownSequence m_countDown;
    bool m_countDownIsPresented = true;
    int m_stage = 0;
    bool m_isPlaying = false;
    bool m_isPresentedSubHud = false;
    bool m_seeking = false;
    bool m_showPoints = false;
    bool m_refreshDeviceConnection = false;
    VexloWorkout::InGameStatusConnection m_status = VexloWorkout::InGameStatusConnection::none;
    bool m_sheetPresented = false;
    bool m_closed = false;
    bool m_lastAlertShown = false;
    int m_lastCount = 4;
    HudValues m_hud;
    NextBlockValues m_next;
    AlertTexts m_alert;
    std::optional<VexloWorkout::FinishInGameAlert> m_openAlert;
    QObject* m_player = nullptr;
    DataFieldTileModel* m_intensityTile = nullptr;
    DataFieldTileModel* m_cadenceTile = nullptr;
    std::optional<Dispatch::CancellationToken> m_pendingRefresh;
    std::vector<Dispatch::CancellationToken> m_deferred;
    Reactive::CancellableSet m_subscribers;
};

} // namespace VexloWorkoutScreen
