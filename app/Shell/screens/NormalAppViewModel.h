#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include <QObject>
#include <QStringList>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "AppCoordinator.h"
#include "DispatchQt/QtEdge.h"
#include "FullScreenPresenter.h"
#include "InGameHost.h"
#include "MainBarRow.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloContainer {
class User;
}
namespace VexloContainers {
class AppContainer;
class Deeplinker;
} // namespace VexloContainers

namespace VexloShell {

class StartAppUseCase;

/// The signed-in shell: the start-up (first loading, then the main bar or the questionnaire),
/// which entry of the main bar is open, the sidebar, and links from outside turned into a tab.
/// Thread contract: main thread only; links are handled there 0.3 s after they arrive.
class NormalAppViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the program")
    /// True once the start-up has ended on the main bar.
    Q_PROPERTY(bool showsMainBar READ showsMainBar NOTIFY appStateChanged)
    /// The selected tab's name ("dashboard", "listofclass", ...).
    Q_PROPERTY(QString currentTabName READ currentTabName NOTIFY currentTabChanged)
    Q_PROPERTY(QString sheet READ sheet NOTIFY sheetChanged)
    /// The shell's sheet (the questionnaire for an incomplete profile), built by the coordinator.
    Q_PROPERTY(VexloShell::FullScreenPresenter* sheetPresenter READ sheetPresenter CONSTANT)
    Q_PROPERTY(bool sidebarVisible READ sidebarVisible NOTIFY sidebarVisibleChanged)
    Q_PROPERTY(QStringList rows READ rows CONSTANT)
    /// The selected row's QML view; empty when the selected tab has no row.
    Q_PROPERTY(QUrl currentView READ currentView NOTIFY currentTabChanged)
    /// The selected row's screen model, built the first time the row is shown; null without one.
    Q_PROPERTY(QObject* currentScreen READ currentScreen NOTIFY currentTabChanged)
    /// True while a class chosen to play is shown (its loading screen, then the workout).
    Q_PROPERTY(bool showsWorkout READ showsWorkout NOTIFY appStateChanged)
    /// The workout's loading screen and its model; null outside a workout.
    Q_PROPERTY(QUrl workoutView READ workoutView CONSTANT)
    Q_PROPERTY(QObject* workoutScreen READ workoutScreen NOTIFY appStateChanged)

public:
    enum class AppStates { firstLoading = 0, loadApp = 2, inGame = 3 };
    enum class Tabs { dashboard = 0, listofclass = 1, history = 2, devices = 3, configuration = 4, profile = 5 };

    /// Which entries of the main bar are open.
    struct Flags {
        bool showParQ = false;
        bool dasboardIsActive = true;
        bool listOfClassIsActive = false;
        bool historyIsActived = false;
        bool deviceIsActived = false;
        bool profileIsActived = false;
        bool thirdPartiesIsActived = false;
        friend bool operator==(const Flags&, const Flags&) = default;
    };

    /// The delay between a link's arrival and the tab it selects.
    static constexpr auto deeplinkDelay = std::chrono::milliseconds(300);

    /// `rows`: the sidebar's destinations whose screens exist, in the bar's order; `inGame`: how
    /// a class chosen to play is shown; `destinations`: how the secondary screens that exist are
    /// built (the rider's coordinator). The model follows the application context's class to play
    /// from its construction. `deeplinker` and `main` must outlive the model.
    NormalAppViewModel(std::shared_ptr<VexloContainers::AppContainer> container,
                       VexloContainers::Deeplinker& deeplinker, Dispatch::Scheduler& main, std::vector<MainBarRow> rows,
                       InGameHost inGame = {}, AppCoordinator::Factories destinations = {}, QObject* parent = nullptr);
    ~NormalAppViewModel() override;

    /// The tab of a raw value; none outside 0 to 5.
    static std::optional<Tabs> tab(int rawValue);

    [[nodiscard]] AppStates appState() const { return m_appState; }
    [[nodiscard]] bool showsMainBar() const { return m_appState == AppStates::loadApp; }
    [[nodiscard]] Tabs currentTab() const { return m_currentTab; }
    [[nodiscard]] QString currentTabName() const;
    /// Selects the tab of a row of the sidebar.
    Q_INVOKABLE void select(const QString& row);
    void setCurrentTab(Tabs tab);
    [[nodiscard]] QString sheet() const { return m_sheet; }
    [[nodiscard]] FullScreenPresenter* sheetPresenter() { return m_sheetPresenter.get(); }
    /// The rider's coordinator: builds the secondary screens for sheets and picked records.
    [[nodiscard]] const AppCoordinator& coordinator() const { return *m_coordinator; }
    [[nodiscard]] bool sidebarVisible() const { return m_sidebarVisible; }
    [[nodiscard]] QStringList rows() const { return m_rowNames; }
    [[nodiscard]] QUrl currentView() const;
    /// Builds the selected row's screen model at its first showing.
    [[nodiscard]] QObject* currentScreen();
    [[nodiscard]] const Flags& flags() const { return m_flags; }
    [[nodiscard]] bool showsWorkout() const { return m_appState == AppStates::inGame; }
    [[nodiscard]] QUrl workoutView() const { return m_inGame.view; }
    [[nodiscard]] QObject* workoutScreen() const { return m_workoutScreen.get(); }

    /// Runs the start-up use case of the rider's container.
    Q_INVOKABLE void startApp();
    /// Ends the start-up: the questionnaire for an incomplete profile, else the main bar.
    void finishStartApp(const std::shared_ptr<VexloContainer::User>& user);
    /// Closes every entry of the main bar and the questionnaire flag.
    void resetTabs();
    /// Shows or hides the sidebar column.
    Q_INVOKABLE void toggleSidebar();
    /// Back to the first row of the main bar.
    Q_INVOKABLE void resetToDashboard();

signals:
    void appStateChanged();
    void currentTabChanged();
    void sheetChanged();
    void sidebarVisibleChanged();

private:
    void subscribeDeeplinks();
    /// A class chosen to play opens its workout; none removes the workout and shows the main bar.
    void subscribeItemSelectedToplay();
    /// A saved ride's summary opens in the sheet (the dashboard's part, until it exists).
    void subscribeShowSummary();
    void showWorkout(const VexloCatalogue::MediaItemAndAnalytics& item);
    void leaveWorkout();
    void setAppState(AppStates state);
    [[nodiscard]] const MainBarRow* row(Tabs tab) const;
    /// Where a tab lands when it has no row of its own: the first row shown.
    [[nodiscard]] Tabs firstRowTab() const;

    std::shared_ptr<VexloContainers::AppContainer> m_container;
    VexloContainers::Deeplinker& m_deeplinker;
    Dispatch::Scheduler& m_main;
    std::vector<MainBarRow> m_rows;
    QStringList m_rowNames;
    std::map<Tabs, std::unique_ptr<QObject>> m_screens;
    InGameHost m_inGame;
    /// The workout's loading screen; QML only borrows it.
    std::unique_ptr<QObject> m_workoutScreen;
    Flags m_flags;
    AppStates m_appState = AppStates::firstLoading;
    Tabs m_currentTab = Tabs::dashboard;
    QString m_sheet;
    bool m_sidebarVisible = true;
    std::unique_ptr<AppCoordinator> m_coordinator;
    std::unique_ptr<FullScreenPresenter> m_sheetPresenter;
    std::shared_ptr<StartAppUseCase> m_startAppUseCase;
    DispatchQt::QtEdge m_edge; // last: see QtEdge
};

} // namespace VexloShell
