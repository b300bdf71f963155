#pragma once

#include <memory>

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "DispatchQt/QtEdge.h"
#include "WorkoutScreen/MenuInGameHud.h"
#include "WorkoutScreen/TvOSInGameMenu.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloWorkout {
class InGameViewModel;
class InGameDeviceController;
} // namespace VexloWorkout

namespace VexloWorkoutScreen {

/// One cell of the in-game menu's metrics grid, display-ready. Thread contract: a value.
class MenuMetricItem {
    Q_GADGET
    QML_VALUE_TYPE(menuMetricItem)
    /// A string-table key, or the distance's unit symbol (shown as it is when the tables have none).
    Q_PROPERTY(QString field MEMBER field CONSTANT)
    Q_PROPERTY(QString iconName MEMBER iconName CONSTANT)
    Q_PROPERTY(QString value MEMBER value CONSTANT)
    Q_PROPERTY(double heightComponent MEMBER heightComponent CONSTANT)

public:
    QString field;
    QString iconName;
    QString value;
    double heightComponent = 56;
    friend bool operator==(const MenuMetricItem&, const MenuMetricItem&) = default;
};

/// One entry of the ride's context menu, display-ready. Thread contract: a value.
class ContextMenuEntry {
    Q_GADGET
    QML_VALUE_TYPE(contextMenuEntry)
    /// A string-table key.
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    /// Empty: no icon.
    Q_PROPERTY(QString iconName MEMBER iconName CONSTANT)
    Q_PROPERTY(bool choosable MEMBER choosable CONSTANT)

public:
    QString key;
    QString iconName;
    bool choosable = true;
    friend bool operator==(const ContextMenuEntry&, const ContextMenuEntry&) = default;
};

/// The in-game menu's model: the class's title, the metrics grid (`MenuInGameHud::metricsGrid`
/// over the ride's figures), the gear buttons (shown while manual gears are enabled; a shift
/// changes the ride's gear, which the trainer follows) and the ERG selector (AUTO or MANUAL on
/// the ride's trainer control, with the device's answers). The workout buttons are the session
/// model's. Every property follows the ride on a later turn of the main queue, once a burst.
/// Thread contract: main thread; its deferred work runs on `main`.
class MenuInGameHudModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the workout screen's container")
    Q_PROPERTY(QString classTitle READ classTitle CONSTANT)
    Q_PROPERTY(QList<VexloWorkoutScreen::MenuMetricItem> timeMetrics READ timeMetrics NOTIFY timeMetricsChanged)
    Q_PROPERTY(QList<VexloWorkoutScreen::MenuMetricItem> energyMetrics READ energyMetrics NOTIFY energyMetricsChanged)
    /// Distance and total points while the ride has a distance, else intensity and cadence points.
    Q_PROPERTY(QList<VexloWorkoutScreen::MenuMetricItem> pointsMetrics READ pointsMetrics NOTIFY pointsMetricsChanged)
    Q_PROPERTY(int currentGear READ currentGear NOTIFY currentGearChanged)
    Q_PROPERTY(bool showGearButtons READ showGearButtons NOTIFY showGearButtonsChanged)
    Q_PROPERTY(bool isAUTOActivated READ isAUTOActivated NOTIFY isAUTOActivatedChanged)
    Q_PROPERTY(bool ergEnabled READ ergEnabled NOTIFY ergEnabledChanged)
    Q_PROPERTY(bool ergFullOpacity READ ergFullOpacity NOTIFY ergFullOpacityChanged)
    Q_PROPERTY(ErgBelow ergBelow READ ergBelow NOTIFY ergBelowChanged)
    /// Play or pause, the device list, the end of the ride, the ERG switch; in that order.
    Q_PROPERTY(QList<VexloWorkoutScreen::ContextMenuEntry> contextMenu READ contextMenu NOTIFY contextMenuChanged)

public:
    /// What stands below the ERG selector's buttons.
    enum class ErgBelow { Nothing, AutoFooter, NoErgNotice };
    Q_ENUM(ErgBelow)

    MenuInGameHudModel(Dispatch::Scheduler& main, std::shared_ptr<VexloWorkout::InGameViewModel> viewModel,
                       std::shared_ptr<VexloWorkout::InGameDeviceController> deviceController, QString classTitle,
                       QObject* parent = nullptr);
    ~MenuInGameHudModel() override;

    [[nodiscard]] QString classTitle() const { return m_classTitle; }
    [[nodiscard]] QList<MenuMetricItem> timeMetrics() const { return m_rows[0]; }
    [[nodiscard]] QList<MenuMetricItem> energyMetrics() const { return m_rows[1]; }
    [[nodiscard]] QList<MenuMetricItem> pointsMetrics() const { return m_rows[2]; }
    [[nodiscard]] int currentGear() const { return m_controls.currentGear; }
    [[nodiscard]] bool showGearButtons() const { return m_controls.showGearButtons; }
    [[nodiscard]] bool isAUTOActivated() const { return m_controls.isAUTOActivated; }
    [[nodiscard]] bool ergEnabled() const { return m_controls.erg.enabled; }
    [[nodiscard]] bool ergFullOpacity() const { return m_controls.erg.fullOpacity; }
    [[nodiscard]] ErgBelow ergBelow() const { return m_ergBelow; }
    [[nodiscard]] QList<ContextMenuEntry> contextMenu() const { return m_contextMenu; }

    /// The plus button or the key "m": one gear up, none past 20.
    Q_INVOKABLE void shiftUp();
    /// The minus button or the key "n": one gear down, none below 1.
    Q_INVOKABLE void shiftDown();
    /// AUTO (true) or MANUAL (false); always written, also when it already holds.
    Q_INVOKABLE void setAUTOActivated(bool activated);
    /// The context menu's ERG entry: AUTO off when on, on when off.
    Q_INVOKABLE void toggleAUTOActivated();

signals:
    void timeMetricsChanged();
    void energyMetricsChanged();
    void pointsMetricsChanged();
    void currentGearChanged();
    void showGearButtonsChanged();
    void isAUTOActivatedChanged();
    void ergEnabledChanged();
    void ergFullOpacityChanged();
    void ergBelowChanged();
    void contextMenuChanged();

private:
    struct Controls {
        int currentGear = 1;
        bool showGearButtons = false;
        bool isAUTOActivated = true;
        MenuInGameHud::ErgSelector erg;
        friend bool operator==(const Controls&, const Controls&) = default;
    };
    void refresh();
    [[nodiscard]] static ErgBelow ergBelowOf(const MenuInGameHud::ErgSelector& erg);

    std::shared_ptr<VexloWorkout::InGameViewModel> m_viewModel;
    std::shared_ptr<VexloWorkout::InGameDeviceController> m_deviceController;
    QString m_classTitle;
    QList<MenuMetricItem> m_rows[3];
    Controls m_controls;
    ErgBelow m_ergBelow = ErgBelow::Nothing;
    QList<ContextMenuEntry> m_contextMenu;
    DispatchQt::QtEdge m_edge; // last
};

} // namespace VexloWorkoutScreen
