/*
 * Keeps the state of the signed-in shell: the open tab, whether the main bar or a workout fills
 * it, the sheet over it and how the start-up went. A workout enters through play() and leaves
 * through closeWorkout(). startApp() runs the start-up use case, whose two ends both pass through
 * endStartUp() before finishStartApp() or startUpFailed(). Links and summaries arrive through
 * subscriptions made in the constructor. The open tab is held twice, in currentTab and in a flag
 * per tab, so code that moves between tabs has to keep the two in step.
 */
#include "Shell/NormalAppViewModel.h"

#include <algorithm>
#include <array>
#include <utility>

#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Containers/Deeplinker.h"
#include "Dispatch/Scheduler.h"
#include "Domain/UserMapping.h"
#include "Reactive/WhileAlive.h"
#include "Shell/StartAppUseCase.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/User.h"

namespace VexloShell {

namespace {

// A name's position is the numeric value of its Tabs case, because the lookups below cast between
// the two: "history" at index 2 is static_cast<Tabs>(2). The order here must follow the enum.
constexpr std::array<std::string_view, 7> tabNames{"dashboard",     "listofclass", "history",    "devices",
                                                   "configuration", "profile",     "connections"};

} // namespace

// States with the same id are equal when they carry the same selected item, judged by uuid alone;
// other differences in the analytics do not count. A missing item or selection equals only another
// missing one.
bool operator==(const NormalAppViewModel::AppStates& lhs, const NormalAppViewModel::AppStates& rhs)
{
    if (lhs.id() != rhs.id()) {
        return false;
    }
    const auto& left = lhs.mediaItemAndAnalytics();
    const auto& right = rhs.mediaItemAndAnalytics();
    if (!left || !right) {
        return !left && !right;
    }
    if (!left->selected || !right->selected) {
        return !left->selected && !right->selected;
    }
    return left->selected->uuid() == right->selected->uuid();
}

std::shared_ptr<NormalAppViewModel> NormalAppViewModel::make(std::shared_ptr<VexloContainers::AppContainer> container,
                                                             VexloContainers::Deeplinker& deeplinker,
                                                             Dispatch::Scheduler& main, std::vector<Tabs> rows,
                                                             OpenWorkout openWorkout)
{
    auto model = std::make_shared<NormalAppViewModel>(Token{}, std::move(container), deeplinker, main, std::move(rows),
                                                      std::move(openWorkout));
    // The host is set here and not in the constructor, because no shared_ptr to the model exists
    // until make_shared returns.
    if (model->m_container) {
        model->m_container->setRideHost(model);
    }
    return model;
}

NormalAppViewModel::NormalAppViewModel(Token, std::shared_ptr<VexloContainers::AppContainer> container,
                                       VexloContainers::Deeplinker& deeplinker, Dispatch::Scheduler& main,
                                       std::vector<Tabs> rows, OpenWorkout openWorkout)
    : m_container(std::move(container)), m_deeplinker(deeplinker), m_main(main), m_rows(std::move(rows)),
      m_openWorkout(std::move(openWorkout))
{
    currentTab = firstRowTab();
    subscribeDeeplinks();
    // The main bar at once: the start-up finishes behind it.
    if (m_container) {
        // Takes the ordinary way out of a workout: it drops any in-game container, puts the state
        // at loadApp and raises the dashboard flag.
        closeWorkout();
    }
    subscribeShowSummary();
}

NormalAppViewModel::~NormalAppViewModel() = default;

// Two models are equal when their containers hold the same stored user, whatever tab or state each
// is in. Two without a user are equal; one with and one without are not.
bool operator==(const NormalAppViewModel& lhs, const NormalAppViewModel& rhs)
{
    const auto& left = lhs.m_container ? lhs.m_container->user() : nullptr;
    const auto& right = rhs.m_container ? rhs.m_container->user() : nullptr;
    if (!left || !right) {
        return left == right;
    }
    return left->objectID() == right->objectID();
}

std::optional<NormalAppViewModel::Tabs> NormalAppViewModel::tab(int rawValue)
{
    if (rawValue < 0 || rawValue > 5) {
        return std::nullopt;
    }
    return static_cast<Tabs>(rawValue);
}

std::optional<NormalAppViewModel::Tabs> NormalAppViewModel::tab(std::string_view name)
{
    for (std::size_t index = 0; index < tabNames.size(); ++index) {
        if (tabNames.at(index) == name) {
            return static_cast<Tabs>(index);
        }
    }
    return std::nullopt;
}

std::string_view NormalAppViewModel::name(Tabs tab)
{
    return tabNames.at(static_cast<std::size_t>(tab));
}

NormalAppViewModel::Flags NormalAppViewModel::flags() const
{
    return {showParQ.get(),        dasboardIsActive.get(), listOfClassIsActive.get(),  historyIsActived.get(),
            deviceIsActived.get(), profileIsActived.get(), thirdPartiesIsActived.get()};
}

void NormalAppViewModel::play(const VexloComponents::MediaItemAndAnalytics& item)
{
    // A workout on screen stays: the running one is the one the container keeps.
    if (!item.selected || appState.get().id() == AppStates::Id::inGame || !m_openWorkout) {
        return;
    }
    // The state changes only when the opener accepts the item, so a refusal leaves the present
    // screen up.
    if (m_openWorkout(item)) {
        appState = AppStates::inGame(item);
    }
}

void NormalAppViewModel::closeWorkout()
{
    if (!m_container) {
        return;
    }
    leaveWorkout();
    resetToDashboard(std::nullopt);
}

// Needs a container: closeWorkout() checks for one before it calls this.
void NormalAppViewModel::leaveWorkout()
{
    // The workout stops before the main bar returns.
    m_container->removeInGameContainer();
    if (appState.get().id() != AppStates::Id::loadApp) {
        appState = AppStates::loadApp();
    }
}

void NormalAppViewModel::subscribeShowSummary()
{
    if (!m_container) {
        return;
    }
    using Summary = std::optional<VexloComponents::ActivityAndAnalytics>;
    // A later turn: the summary is emptied again, which must not happen inside its own announcement.
    m_subscribers.insert(
        m_container->appContext().showSummary.publisher().receiveOn(m_main).sink([this](const Summary& summary) {
            // The emptying below publishes an empty summary to this same sink, and that second
            // call ends here.
            if (!summary || !summary->selected) {
                return;
            }
            m_container->appContext().showSummary = std::nullopt;
            sheet = VexloScreens(VexloScreens::DetailActivity{*summary});
        }));
}

NormalAppViewModel::Tabs NormalAppViewModel::firstRowTab() const
{
    // Until the dashboard exists, the first row shown is the one selected.
    if (m_rows.empty() || std::find(m_rows.begin(), m_rows.end(), Tabs::dashboard) != m_rows.end()) {
        // Rows of history and dashboard give dashboard, and so do no rows at all; rows of history
        // and devices give history.
        return Tabs::dashboard;
    }
    return m_rows.front();
}

// Configuration has no flag, so the result can be null and callers must check it.
Reactive::Published<bool>* NormalAppViewModel::flag(Tabs tab)
{
    switch (tab) {
    case Tabs::dashboard:
        return &dasboardIsActive;
    case Tabs::listofclass:
        return &listOfClassIsActive;
    case Tabs::history:
        return &historyIsActived;
    case Tabs::devices:
        return &deviceIsActived;
    case Tabs::profile:
        return &profileIsActived;
    case Tabs::connections:
        return &thirdPartiesIsActived;
    case Tabs::configuration:
        break;
    }
    return nullptr;
}

// The old flag falls before the new one rises, so the two are not up together. Going from history
// to devices lowers historyIsActived, raises deviceIsActived, then moves currentTab; going to
// configuration only lowers the old flag and moves currentTab.
void NormalAppViewModel::select(Tabs tab)
{
    if (currentTab.get() == tab) {
        return;
    }
    if (auto* leaving = flag(currentTab.get()); leaving && leaving->get()) {
        *leaving = false;
    }
    if (auto* opening = flag(tab); opening && !opening->get()) {
        *opening = true;
    }
    currentTab = tab;
}

void NormalAppViewModel::startApp(const std::shared_ptr<VexloContainers::AppContainer>& container)
{
    if (!startUpFailure.get().empty()) {
        startUpFailure = "";
    }
    // Held in a member so that the use case lives until endStartUp(). The container must not be
    // null, since its user is read below.
    m_startAppUseCase = std::make_shared<StartAppUseCase>(container, &m_main);
    // Both ends are handled on a later turn, while the model still exists: they run inside the
    // use case, which goes then.
    m_startAppUseCase->execute(
        [alive = weak_from_this(), user = container->user(), main = &m_main] {
            // The scheduler is captured by pointer and the model weakly, so a callback that comes
            // after the model has gone touches none of its members.
            main->schedule(Reactive::whileAlive(alive, [user](NormalAppViewModel& self) {
                self.endStartUp();
                self.finishStartApp(user);
            }));
        },
        [alive = weak_from_this(), main = &m_main](const VexloContainers::StartUpError& error) {
            main->schedule(Reactive::whileAlive(alive, [error](NormalAppViewModel& self) {
                self.endStartUp();
                self.startUpFailed(error);
            }));
        });
}

void NormalAppViewModel::retryStartApp()
{
    // A use case still held means a start-up is running, so a second one is not begun beside it.
    if (startUpFailure.get().empty() || m_startAppUseCase) {
        return;
    }
    startApp(m_container);
}

void NormalAppViewModel::endStartUp()
{
    if (m_startAppUseCase) {
        // Ends the use case's subscriptions explicitly, so they stop even if something else still
        // holds a reference to it.
        m_startAppUseCase->subscribers().removeAll();
    }
    m_startAppUseCase.reset();
}

void NormalAppViewModel::startUpFailed(const VexloContainers::StartUpError& error)
{
    // startUpFailure stays empty on this path, so retryStartApp() does nothing after a refusal.
    if (error.authentication) {
        // Signed out: the shell goes, and the sign-in screens that follow say why.
        if (m_container) {
            m_container->appContext().showNotice("session_refused_message");
        }
        return;
    }
    startUpFailure = "start_up_failed_message";
}

// The user is the one captured when the start-up began; without one the questionnaire is skipped.
void NormalAppViewModel::finishStartApp(const std::shared_ptr<VexloContainer::User>& user)
{
    if (user && VexloDomain::UserMapping::isProfileIncomplete(*user)) {
        // The questionnaire comes up as a sheet over the main bar, which shows all the same.
        sheet = VexloScreens(VexloScreens::Parq{});
    }
    // A workout on screen stays there; its end brings the main bar. The main bar shown already
    // is left as it is.
    if (appState.get().id() == AppStates::Id::firstLoading) {
        appState = AppStates::loadApp();
    }
}

// Lowers the flags but leaves currentTab alone, so a caller must raise a flag and set the tab
// afterwards.
void NormalAppViewModel::resetTabs()
{
    showParQ = false;
    dasboardIsActive = false;
    listOfClassIsActive = false;
    historyIsActived = false;
    deviceIsActived = false;
    profileIsActived = false;
    thirdPartiesIsActived = false;
}

void NormalAppViewModel::toggleSidebar()
{
    sidebarVisible = !sidebarVisible.get();
}

// Runs even when the dashboard flag is already up, unlike the overload below, and so also lowers
// showParQ and any other flag left raised.
void NormalAppViewModel::resetToDashboard()
{
    resetTabs();
    dasboardIsActive = true;
    if (currentTab.get() != firstRowTab()) {
        currentTab = firstRowTab();
    }
}

void NormalAppViewModel::resetToDashboard(const std::optional<VexloComponents::MediaItemAndAnalytics>& item)
{
    // With an item, or with the dashboard flag already up, nothing moves, not even currentTab.
    // Past this point showParQ is still left as it is.
    if (item || dasboardIsActive.get()) {
        return;
    }
    dasboardIsActive = true;
    listOfClassIsActive = false;
    deviceIsActived = false;
    historyIsActived = false;
    profileIsActived = false;
    thirdPartiesIsActived = false;
    currentTab = firstRowTab();
}

void NormalAppViewModel::subscribeDeeplinks()
{
    using Link = std::optional<VexloContainers::Deeplinker::Deeplink>;
    m_subscribers.insert(
        m_deeplinker.link.publisher().receiveOn(m_main).delay(deeplinkDelay, m_main).sink([this](const Link& link) {
            if (!link) {
                return;
            }
            // Lowering every flag first leaves just one up after the switch: a classDetails link
            // ends with listOfClassIsActive raised and currentTab at listofclass.
            resetTabs();
            using Host = VexloContainers::Host;
            // A link is followed only as far as its tab here; the details hosts open the tab and
            // not the single class or activity.
            switch (link->host) {
            case Host::dashboard:
            case Host::login:
                dasboardIsActive = true;
                currentTab = Tabs::dashboard;
                break;
            case Host::listOfClass:
            case Host::classDetails:
                listOfClassIsActive = true;
                currentTab = Tabs::listofclass;
                break;
            case Host::activityDetails:
                historyIsActived = true;
                currentTab = Tabs::history;
                break;
            }
        }));
}

} // namespace VexloShell
