#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Components/MediaItemAndAnalytics.h"
#include "Containers/AppContainer.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "Shell/VexloScreens.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloContainer {
class User;
}
namespace VexloContainers {
class AppContainer;
class Deeplinker;
struct StartUpError;
} // namespace VexloContainers

namespace VexloShell {

class StartAppUseCase;

/// The signed-in shell: the main bar from its creation (no class chosen to play), the start-up
/// behind it (which may raise the questionnaire, or a failure that kept the session, with its
/// retry),
/// which entry of the main bar is open, the sidebar, the shell's sheet, links from outside turned
/// into a tab, and the workout of a class chosen to play.
/// Thread contract: main thread only; links are handled there 0.3 s after they arrive. Make it
/// with make(): the start-up's completion holds it weakly.
class NormalAppViewModel : public VexloContainers::AppContainer::RideHost,
                           public std::enable_shared_from_this<NormalAppViewModel> {
    struct Token {};

public:
    /// The main bar's tabs; `connections` (the connections screen's row) has no raw value of
    /// the links' numbering: tab(int) never yields it.
    enum class Tabs {
        dashboard = 0,
        listofclass = 1,
        history = 2,
        devices = 3,
        configuration = 4,
        profile = 5,
        connections = 6
    };

    /// The shell's phase: the first loading until the class to play is first read, the main bar,
    /// or the workout of the class being ridden. Equal when the case is the same and, for `inGame`, the class's
    /// uuid.
    class AppStates {
    public:
        /// The case, by its `id` (not consecutive).
        enum class Id { firstLoading = 0, loadApp = 2, inGame = 3 };

        [[nodiscard]] static AppStates firstLoading() { return AppStates(Id::firstLoading, std::nullopt); }
        [[nodiscard]] static AppStates loadApp() { return AppStates(Id::loadApp, std::nullopt); }
        [[nodiscard]] static AppStates inGame(VexloComponents::MediaItemAndAnalytics mediaItemAndAnalytics)
        {
            return AppStates(Id::inGame, std::move(mediaItemAndAnalytics));
        }

        [[nodiscard]] Id id() const { return m_id; }
        /// The class being ridden; none outside `inGame`.
        [[nodiscard]] const std::optional<VexloComponents::MediaItemAndAnalytics>& mediaItemAndAnalytics() const
        {
            return m_mediaItemAndAnalytics;
        }
        friend bool operator==(const AppStates& lhs, const AppStates& rhs);

    private:
        AppStates(Id id, std::optional<VexloComponents::MediaItemAndAnalytics> mediaItemAndAnalytics)
            : m_id(id), m_mediaItemAndAnalytics(std::move(mediaItemAndAnalytics))
        {}

        Id m_id;
        std::optional<VexloComponents::MediaItemAndAnalytics> m_mediaItemAndAnalytics;
    };

    /// Which entries of the main bar are open, with the questionnaire flag.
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

    /// Opens the workout of a class chosen to play (its screen is made); false when the class
    /// cannot be ridden, and the shell stays where it is.
    using OpenWorkout = std::function<bool(const VexloComponents::MediaItemAndAnalytics&)>;

    /// The delay between a link's arrival and the tab it selects.
    static constexpr auto deeplinkDelay = std::chrono::milliseconds(300);

    /// `rows`: the sidebar's tabs whose screens exist, in the bar's order; `openWorkout`: how a
    /// class chosen to play is shown (none: never). The model follows the links from its
    /// creation and is the container's ride host (`play`, `closeWorkout`). `deeplinker` and
    /// `main` must outlive the model.
    [[nodiscard]] static std::shared_ptr<NormalAppViewModel>
    make(std::shared_ptr<VexloContainers::AppContainer> container, VexloContainers::Deeplinker& deeplinker,
         Dispatch::Scheduler& main, std::vector<Tabs> rows = {}, OpenWorkout openWorkout = {});
    NormalAppViewModel(Token, std::shared_ptr<VexloContainers::AppContainer> container,
                       VexloContainers::Deeplinker& deeplinker, Dispatch::Scheduler& main, std::vector<Tabs> rows,
                       OpenWorkout openWorkout);
    NormalAppViewModel(const NormalAppViewModel&) = delete;
    NormalAppViewModel& operator=(const NormalAppViewModel&) = delete;
    ~NormalAppViewModel() override;

    /// A class a screen started: its workout replaces the main bar in this turn, unless a
    /// workout is on screen (the running one stays) or it cannot be opened (the shell stays).
    void play(const VexloComponents::MediaItemAndAnalytics& item) override;
    /// The workout closed: it stops and the main bar comes back on the dashboard.
    void closeWorkout() override;

    Reactive::ObservableObjectPublisher objectWillChange;
    /// The screen shown as the shell's sheet (the questionnaire, a saved ride's summary, ...).
    Reactive::Published<std::optional<VexloScreens>> sheet{objectWillChange, std::nullopt};
    Reactive::Published<AppStates> appState{objectWillChange, AppStates::firstLoading()};
    Reactive::Published<bool> showParQ{objectWillChange, false};
    Reactive::Published<bool> dasboardIsActive{objectWillChange, true};
    Reactive::Published<bool> listOfClassIsActive{objectWillChange, false};
    Reactive::Published<bool> historyIsActived{objectWillChange, false};
    Reactive::Published<bool> deviceIsActived{objectWillChange, false};
    Reactive::Published<bool> profileIsActived{objectWillChange, false};
    Reactive::Published<bool> thirdPartiesIsActived{objectWillChange, false};
    /// The selected tab; the first row's until the dashboard has one.
    Reactive::Published<Tabs> currentTab{objectWillChange, Tabs::dashboard};
    /// Whether the sidebar column shows.
    Reactive::Published<bool> sidebarVisible{objectWillChange, true};
    /// Why the start-up failed while the rider stays signed in (a string-table key), its retry
    /// offered; empty otherwise. A failure that signs the rider out sets none: the shell goes.
    Reactive::Published<std::string> startUpFailure{objectWillChange, ""};

    /// The tab of a raw value; none outside 0 to 5.
    [[nodiscard]] static std::optional<Tabs> tab(int rawValue);
    /// The tab of a destination's name ("dashboard", "listofclass", ...); none for another name.
    [[nodiscard]] static std::optional<Tabs> tab(std::string_view name);
    /// The destination's name of a tab.
    [[nodiscard]] static std::string_view name(Tabs tab);

    [[nodiscard]] const std::vector<Tabs>& rows() const { return m_rows; }
    [[nodiscard]] Flags flags() const;
    [[nodiscard]] const std::shared_ptr<VexloContainers::AppContainer>& container() const { return m_container; }

    /// Selects a tab (a row of the sidebar): the row's flag becomes true and the flag of the row
    /// it leaves false.
    void select(Tabs tab);
    /// Runs the start-up use case of `container`; its end, or its failure, is handled on a later
    /// turn.
    void startApp(const std::shared_ptr<VexloContainers::AppContainer>& container);
    /// After a start-up failure that kept the session: the start-up again.
    void retryStartApp();
    /// Ends the start-up: the main bar (a workout on screen stays), with the questionnaire over it
    /// for an incomplete profile.
    void finishStartApp(const std::shared_ptr<VexloContainer::User>& user);
    /// Closes every entry of the main bar and the questionnaire flag.
    void resetTabs();
    /// Shows or hides the sidebar column.
    void toggleSidebar();
    /// Back to the first row of the main bar.
    void resetToDashboard();
    /// The main bar's answer to the class to play: none brings it back to the dashboard (every
    /// other entry closed) unless the dashboard is open already; a class changes nothing.
    void resetToDashboard(const std::optional<VexloComponents::MediaItemAndAnalytics>& item);

    /// Equal when their riders are the same stored record.
    friend bool operator==(const NormalAppViewModel& lhs, const NormalAppViewModel& rhs);

private:
    void subscribeDeeplinks();
    /// A saved ride's summary opens in the sheet (the dashboard's part, until it exists).
    void subscribeShowSummary();
    /// Lets the start-up use case go once it has ended.
    void endStartUp();
    void startUpFailed(const VexloContainers::StartUpError& error);
    void leaveWorkout();
    /// Where a tab lands when it has no row of its own: the first row shown.
    [[nodiscard]] Tabs firstRowTab() const;
    /// The entry flag of a tab; none for a tab without one (the settings).
    [[nodiscard]] Reactive::Published<bool>* flag(Tabs tab);

    std::shared_ptr<VexloContainers::AppContainer> m_container;
    VexloContainers::Deeplinker& m_deeplinker;
    Dispatch::Scheduler& m_main;
    std::vector<Tabs> m_rows;
    OpenWorkout m_openWorkout;
    std::shared_ptr<StartAppUseCase> m_startAppUseCase;
    Reactive::CancellableSet m_subscribers; // last
};

} // namespace VexloShell
