#pragma once

#include <memory>
#include <optional>
#include <string>

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "Components/Sheet.h"
#include "CustomAlertModel.h"
#include "DebugHudModel.h"
#include "DispatchQt/QtEdge.h"
#include "InGameHudModel.h"
#include "InGameSessionModel.h"
#include "MenuInGameHudModel.h"
#include "Workout/InGameDeviceController.h"
#include "WorkoutScreen/InGameStage.h"
#include "WorkoutScreen/StyleIngameComponents.h"
#include "WorkoutScreen/WorkoutHandBack.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloWorkout {
class InGameViewModel;
class InfoBlockController;
} // namespace VexloWorkout

namespace VexloWorkoutScreen {

/// What the workout screen is built over: the ride's session and the controllers it shares with
/// it, the class's graph line and how the screen hands the ride back.
struct InGameScreenParts {
    std::shared_ptr<VexloWorkout::InGameViewModel> viewModel;
    std::shared_ptr<VexloWorkout::InfoBlockController> infoblocksController;
    std::shared_ptr<VexloWorkout::InGameDeviceController> inGameDeviceController;
    /// The class's encoded power profile, for the graph of the bottom bar.
    std::string polyline;
    /// The class's title, for the in-game menu.
    std::string classTitle;
    std::shared_ptr<WorkoutHandBack> handBack;
    /// `big` on the desktop.
    StyleIngameComponents style = StyleIngameComponents::big;
};

/// The workout screen's model, made of its parts: the stage and its transitions (`InGameStage`,
/// shown as `stage` with the countdown's figures), the head-up display (`hud`, read-only), the
/// session's commands (`session`: play and pause, the end question), the in-game menu (`menu`),
/// and what the screen itself
/// presents: the in-game menu, the connection banner, the synchronising notice and the alert of a
/// failed final save. Its
/// properties follow their sources on a later turn of the main queue; reading them changes
/// nothing. QML lays out and binds; it decides nothing.
/// Thread contract: main thread; its deferred work runs on `main`.
class InGameScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the workout screen's container")
    Q_PROPERTY(Stage stage READ stage NOTIFY stageChanged)
    Q_PROPERTY(QString countDownText READ countDownText NOTIFY countDownTextChanged)
    /// The countdown's last word ("Go"), drawn smaller than the numbers.
    Q_PROPERTY(bool countDownIsGo READ countDownIsGo NOTIFY countDownIsGoChanged)
    Q_PROPERTY(bool countDownPrimaryBackground READ countDownPrimaryBackground NOTIFY countDownPrimaryBackgroundChanged)
    /// Grows at every tick, so the view restarts the tick's animation.
    Q_PROPERTY(int countDownTick READ countDownTick NOTIFY countDownTickChanged)
    Q_PROPERTY(bool isPresentedSubHud READ isPresentedSubHud WRITE setPresentedSubHud NOTIFY isPresentedSubHudChanged)
    Q_PROPERTY(bool seeking READ seeking NOTIFY seekingChanged)
    Q_PROPERTY(QObject* player READ player CONSTANT)
    Q_PROPERTY(VexloWorkoutScreen::InGameHudModel* hud READ hud CONSTANT)
    Q_PROPERTY(VexloWorkoutScreen::InGameSessionModel* session READ session CONSTANT)
    Q_PROPERTY(VexloWorkoutScreen::MenuInGameHudModel* menu READ menu CONSTANT)
    /// The developer overlay, shown over the ride while `showsDebugHud`.
    Q_PROPERTY(VexloWorkoutScreen::DebugHudModel* debugHud READ debugHud CONSTANT)
    Q_PROPERTY(bool showsDebugHud READ showsDebugHud NOTIFY showsDebugHudChanged)
    // Connection banner: shown while `refreshDeviceConnection`; its key and colour are the status
    // shown last, kept when the status goes so that the banner leaves showing what it showed.
    Q_PROPERTY(bool refreshDeviceConnection READ refreshDeviceConnection NOTIFY refreshDeviceConnectionChanged)
    /// The banner's string-table key; empty before the first status.
    Q_PROPERTY(QString bannerTextKey READ bannerTextKey NOTIFY bannerTextKeyChanged)
    Q_PROPERTY(BannerTint bannerTint READ bannerTint NOTIFY bannerTintChanged)
    /// The final save failed: the alert that says so is up until the rider closes it.
    Q_PROPERTY(bool showSaveFailure READ showSaveFailure NOTIFY showSaveFailureChanged)
    Q_PROPERTY(VexloComponents::CustomAlertModel* saveFailureAlert READ saveFailureAlert CONSTANT)
    /// Something stands over the ride: the end question, the failed save's alert or a sheet the
    /// screen asked for (`shownScreen`). The ride's keys act only while it is false.
    Q_PROPERTY(bool rideCovered READ rideCovered NOTIFY rideCoveredChanged)

public:
    /// Which of the three stages fills the screen.
    enum class Stage { Countdown, Ride, Uploading };
    Q_ENUM(Stage)
    /// The connection banner's colour: none, recovered, lost (in the order `Theme.tint` reads).
    enum class BannerTint { Clear, Success, Error };
    Q_ENUM(BannerTint)

    /// The parts as the workout screen's container assembles them.
    struct Parts {
        std::unique_ptr<InGameStage> stage;
        std::unique_ptr<InGameHudModel> hud;
        std::unique_ptr<InGameSessionModel> session;
        std::unique_ptr<MenuInGameHudModel> menu;
        std::unique_ptr<DebugHudModel> debugHud;
        std::shared_ptr<VexloWorkout::InGameViewModel> viewModel;
        std::shared_ptr<VexloWorkout::InGameDeviceController> inGameDeviceController;
    };

    InGameScreenModel(Dispatch::Scheduler& main, Parts parts, QObject* parent = nullptr);
    ~InGameScreenModel() override;

    [[nodiscard]] Stage stage() const { return m_stage; }
    [[nodiscard]] QString countDownText() const { return m_countDown.text; }
    [[nodiscard]] bool countDownIsGo() const { return m_countDown.isGo; }
    [[nodiscard]] bool countDownPrimaryBackground() const { return m_countDown.primaryBackground; }
    [[nodiscard]] int countDownTick() const { return m_countDown.tick; }
    [[nodiscard]] bool isPresentedSubHud() const { return m_isPresentedSubHud; }
    void setPresentedSubHud(bool presented);
    [[nodiscard]] bool seeking() const { return m_seeking; }
    [[nodiscard]] QObject* player() const { return m_player.get(); }
    [[nodiscard]] InGameHudModel* hud() const { return m_hud.get(); }
    [[nodiscard]] InGameSessionModel* session() const { return m_session.get(); }
    [[nodiscard]] MenuInGameHudModel* menu() const { return m_menu.get(); }
    [[nodiscard]] DebugHudModel* debugHud() const { return m_debugHud.get(); }
    [[nodiscard]] bool showsDebugHud() const { return m_showsDebugHud; }
    [[nodiscard]] bool refreshDeviceConnection() const { return m_refreshDeviceConnection; }
    [[nodiscard]] QString bannerTextKey() const { return m_bannerTextKey; }
    [[nodiscard]] BannerTint bannerTint() const { return m_bannerTint; }
    [[nodiscard]] bool showSaveFailure() const { return m_showSaveFailure; }
    [[nodiscard]] VexloComponents::CustomAlertModel* saveFailureAlert() const { return m_saveFailureAlert.get(); }
    using ShownScreen = std::optional<VexloComponents::Sheet>;
    /// The screen the in-game menu asks the host to present as a sheet (the devices); none while
    /// none is asked for.
    [[nodiscard]] ShownScreen shownScreen() const { return m_shownScreen; }
    [[nodiscard]] bool rideCovered() const { return m_rideCovered; }

    /// The countdown came on screen: its ticks start.
    Q_INVOKABLE void countDownAppeared();
    /// The "<" button or key: opens or closes the in-game menu.
    Q_INVOKABLE void toggleSubHud();
    /// The developer's key (F12): shows or hides the debug overlay.
    Q_INVOKABLE void toggleDebugHud();
    /// The screen left the window (closed, or covered by a sheet).
    Q_INVOKABLE void screenDisappeared();
    /// The menu's devices button: asks the host for the device list as a sheet. The ride goes on
    /// and the menu stays open.
    Q_INVOKABLE void requestListDevices();
    /// The host's sheet for `shownScreen` went, however it went.
    Q_INVOKABLE void sheetClosed();

signals:
    void stageChanged();
    void countDownTextChanged();
    void countDownIsGoChanged();
    void countDownPrimaryBackgroundChanged();
    void countDownTickChanged();
    void isPresentedSubHudChanged();
    void seekingChanged();
    void refreshDeviceConnectionChanged();
    void bannerTextKeyChanged();
    void bannerTintChanged();
    void showSaveFailureChanged();
    void shownScreenChanged();
    void showsDebugHudChanged();
    void rideCoveredChanged();

private:
    /// The countdown's figures as shown for one count.
    struct CountDownFigures {
        QString text;
        bool isGo = false;
        bool primaryBackground = false;
        int tick = 0;
        [[nodiscard]] static CountDownFigures of(int count);
    };

    void showCount(int count);
    [[nodiscard]] static QString bannerTextKeyOf(VexloWorkout::InGameStatusConnection status);
    [[nodiscard]] static BannerTint bannerTintOf(VexloWorkout::InGameStatusConnection status);
    void connectionStatusChanged(VexloWorkout::InGameStatusConnection status);
    void updateRideCovered();

    /// Shared so that the alert's deferred taps can tell whether it is still there.
    std::shared_ptr<InGameStage> m_stageMachine;
    std::shared_ptr<VexloWorkout::InGameViewModel> m_viewModel;
    std::unique_ptr<QObject> m_player;
    std::unique_ptr<InGameHudModel> m_hud;
    std::unique_ptr<InGameSessionModel> m_session;
    std::unique_ptr<MenuInGameHudModel> m_menu;
    std::unique_ptr<DebugHudModel> m_debugHud;
    std::unique_ptr<VexloComponents::CustomAlertModel> m_saveFailureAlert;
    Stage m_stage = Stage::Countdown;
    CountDownFigures m_countDown = CountDownFigures::of(CountDownSequence::firstCount);
    bool m_isPresentedSubHud = false;
    bool m_showsDebugHud = false;
    bool m_seeking = false;
    bool m_refreshDeviceConnection = false;
    VexloWorkout::InGameStatusConnection m_status = VexloWorkout::InGameStatusConnection::none;
    QString m_bannerTextKey = bannerTextKeyOf(VexloWorkout::InGameStatusConnection::none);
    BannerTint m_bannerTint = bannerTintOf(VexloWorkout::InGameStatusConnection::none);
    std::optional<VexloComponents::Sheet> m_shownScreen;
    bool m_showSaveFailure = false;
    bool m_rideCovered = false;
    DispatchQt::QtEdge m_edge;
};

} // namespace VexloWorkoutScreen
