#pragma once

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "AppCoordinator.h"
#include "DispatchQt/QtEdge.h"
#include "FullScreenPresenter.h"
#include "InGameHost.h"
#include "MainBarRow.h"
#include "Shell/NormalAppViewModel.h"

namespace VexloContainers {
class AppContainer;
class Deeplinker;
} // namespace VexloContainers

namespace VexloShell {

/// The signed-in shell's Qt edge over `NormalAppViewModel`: its state, the selected row's view
/// and screen model (built at the row's first showing, kept for the session), the workout's
/// loading screen while a class is ridden, the sidebar, and the shell's sheet, which shows the
/// view model's `sheet` and hands back what the sheet shows (a screen's own request, its close).
/// Thread contract: main thread only.
class NormalAppScreenModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the program")
    Q_PROPERTY(VexloShell::NormalAppScreenModel::AppState appState READ appState NOTIFY appStateChanged)
    /// True while the main bar is shown (from the start, the start-up running behind it; no
    /// workout shown).
    Q_PROPERTY(bool showsMainBar READ showsMainBar NOTIFY showsMainBarChanged)
    /// True while a class chosen to play is shown (its loading screen, then the workout).
    Q_PROPERTY(bool showsWorkout READ showsWorkout NOTIFY showsWorkoutChanged)
    /// The selected tab's name ("dashboard", "listofclass", ...).
    Q_PROPERTY(QString currentTabName READ currentTabName NOTIFY currentTabNameChanged)
    /// The shell's sheet (the questionnaire for an incomplete profile), built by the coordinator.
    Q_PROPERTY(VexloShell::FullScreenPresenter* sheetPresenter READ sheetPresenter CONSTANT)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible NOTIFY sidebarVisibleChanged)
    Q_PROPERTY(QStringList rows READ rows CONSTANT)
    /// Each row's title key and icon, in the order of `rows`.
    Q_PROPERTY(QStringList rowTitleKeys READ rowTitleKeys CONSTANT)
    Q_PROPERTY(QStringList rowIcons READ rowIcons CONSTANT)
    /// The selected tab's place in `rows`; -1 when no row shows it.
    Q_PROPERTY(int currentRow READ currentRow NOTIFY currentRowChanged)
    /// The rider's first name for the greeting while the start-up runs; none: the logo alone.
    Q_PROPERTY(bool hasFirstName READ hasFirstName CONSTANT)
    Q_PROPERTY(QString firstName READ firstName CONSTANT)
    /// The selected row's QML view; empty when the selected tab has no row.
    Q_PROPERTY(QUrl currentView READ currentView NOTIFY currentViewChanged)
    /// The selected row's screen model, built the first time the row is shown; null without one.
    Q_PROPERTY(QObject* currentScreen READ currentScreen NOTIFY currentScreenChanged)
    /// The workout's loading screen and its model; null outside a workout.
    Q_PROPERTY(QUrl workoutView READ workoutView CONSTANT)
    Q_PROPERTY(QObject* workoutScreen READ workoutScreen NOTIFY workoutScreenChanged)
    /// The key of why the start-up failed while the rider stays signed in (the retry is offered);
    /// empty otherwise.
    Q_PROPERTY(QString startUpFailure READ startUpFailure NOTIFY startUpFailureChanged)

public:
    /// The shell's phase: the first loading, the main bar, or a workout.
    enum AppState { FirstLoading, LoadApp, InGame };
    Q_ENUM(AppState)

    /// `rows`: the sidebar's destinations whose screens exist, in the bar's order; `inGame`: how
    /// a class chosen to play is shown; `destinations`: how the secondary screens that exist are
    /// built (the rider's coordinator). `deeplinker` and `main` must outlive the model.
    NormalAppScreenModel(std::shared_ptr<VexloContainers::AppContainer> container,
                         VexloContainers::Deeplinker& deeplinker, Dispatch::Scheduler& main,
                         std::vector<MainBarRow> rows, InGameHost inGame = {},
                         AppCoordinator::Factories destinations = {}, QObject* parent = nullptr);
    ~NormalAppScreenModel() override;

    [[nodiscard]] NormalAppViewModel& viewModel() const { return *m_viewModel; }
    [[nodiscard]] AppState appState() const { return m_appState; }
    [[nodiscard]] bool showsMainBar() const { return m_showsMainBar; }
    [[nodiscard]] bool showsWorkout() const { return m_showsWorkout; }
    [[nodiscard]] QString currentTabName() const { return m_currentTabName; }
    [[nodiscard]] FullScreenPresenter* sheetPresenter() { return m_sheetPresenter.get(); }
    /// The rider's coordinator: builds the secondary screens for sheets and picked records.
    [[nodiscard]] const AppCoordinator& coordinator() const { return *m_coordinator; }
    [[nodiscard]] bool sidebarVisible() const { return m_sidebarVisible; }
    [[nodiscard]] QStringList rows() const { return m_rowNames; }
    [[nodiscard]] QStringList rowTitleKeys() const { return m_rowTitleKeys; }
    [[nodiscard]] QStringList rowIcons() const { return m_rowIcons; }
    [[nodiscard]] int currentRow() const { return m_currentRow; }
    [[nodiscard]] bool hasFirstName() const { return m_firstName.has_value(); }
    [[nodiscard]] QString firstName() const { return m_firstName.value_or(QString()); }
    [[nodiscard]] QUrl currentView() const { return m_currentView; }
    /// Builds the selected row's screen model at its first showing.
    [[nodiscard]] QObject* currentScreen();
    [[nodiscard]] QUrl workoutView() const { return m_inGame.view; }
    [[nodiscard]] QObject* workoutScreen() const { return m_shownWorkoutScreen; }
    [[nodiscard]] QString startUpFailure() const { return m_startUpFailure; }

    /// Selects the tab of a row of the sidebar.
    Q_INVOKABLE void select(const QString& row);
    /// Runs the start-up use case of the rider's container.
    Q_INVOKABLE void startApp();
    /// After a start-up failure that kept the session: the start-up again.
    Q_INVOKABLE void retryStartApp();
    /// Shows or hides the sidebar column.
    Q_INVOKABLE void toggleSidebar();
    /// Back to the first row of the main bar.
    Q_INVOKABLE void resetToDashboard();

signals:
    void appStateChanged();
    void showsMainBarChanged();
    void showsWorkoutChanged();
    void workoutScreenChanged();
    /// The shell's phase changed, after its properties: what the window shows is chosen again
    /// once per change.
    void stateChanged();
    void currentTabNameChanged();
    void currentRowChanged();
    void currentViewChanged();
    void currentScreenChanged();
    /// The selected tab changed, after its properties: its screen is made afresh once per change.
    void currentTabChanged();
    void sidebarVisibleChanged();
    void startUpFailureChanged();

private:
    /// Makes the workout's loading screen for a class chosen to play; false when there is none.
    bool openWorkout(const VexloComponents::MediaItemAndAnalytics& item);
    void showState(const NormalAppViewModel::AppStates& state);
    /// Stores what the selected tab shows, announcing each property that changed, then the tab.
    void showTab(NormalAppViewModel::Tabs tab);
    /// The sheet shows the view model's `sheet`.
    void presentSheet();
    /// The sheet's own changes (a screen's request, its close) go back to the view model.
    void followPresenter();
    [[nodiscard]] const MainBarRow* row(NormalAppViewModel::Tabs tab) const;

    std::shared_ptr<VexloContainers::AppContainer> m_container;
    VexloContainers::Deeplinker& m_deeplinker;
    std::vector<MainBarRow> m_rows;
    QStringList m_rowNames;
    QStringList m_rowTitleKeys;
    QStringList m_rowIcons;
    std::optional<QString> m_firstName;
    std::map<NormalAppViewModel::Tabs, std::unique_ptr<QObject>> m_screens;
    InGameHost m_inGame;
    std::unique_ptr<AppCoordinator> m_coordinator;
    std::unique_ptr<FullScreenPresenter> m_sheetPresenter;
    std::shared_ptr<NormalAppViewModel> m_viewModel;
    /// The workout's loading screen; QML only borrows it. Goes before the view model.
    std::unique_ptr<QObject> m_workoutScreen;
    AppState m_appState = FirstLoading;
    bool m_showsMainBar = false;
    bool m_showsWorkout = false;
    /// The workout's screen as last announced.
    QObject* m_shownWorkoutScreen = nullptr;
    NormalAppViewModel::Tabs m_currentTab = NormalAppViewModel::Tabs::dashboard;
    QString m_currentTabName;
    int m_currentRow = -1;
    QUrl m_currentView;
    bool m_sidebarVisible = true;
    QString m_startUpFailure;
    DispatchQt::QtEdge m_edge; // last: see QtEdge
};

} // namespace VexloShell
