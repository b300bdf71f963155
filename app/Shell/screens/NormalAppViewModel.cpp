#include "NormalAppViewModel.h"

#include <array>
#include <utility>

#include <QQmlEngine>

#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Containers/Deeplinker.h"
#include "Dispatch/Scheduler.h"
#include "Domain/UserMapping.h"
#include "Shell/StartAppUseCase.h"
#include "VexloContainer/User.h"

namespace VexloShell {

NormalAppViewModel::NormalAppViewModel(std::shared_ptr<VexloContainers::AppContainer> container,
                                       VexloContainers::Deeplinker& deeplinker, Dispatch::Scheduler& main,
                                       std::vector<MainBarRow> rows, InGameHost inGame,
                                       AppCoordinator::Factories destinations, QObject* parent)
    : QObject(parent), m_container(std::move(container)), m_deeplinker(deeplinker), m_main(main),
      m_rows(std::move(rows)), m_inGame(std::move(inGame)),
      m_coordinator(std::make_unique<AppCoordinator>(m_container, std::move(destinations))),
      m_sheetPresenter(std::make_unique<FullScreenPresenter>(*m_coordinator)), m_edge(main)
{
    QQmlEngine::setObjectOwnership(m_sheetPresenter.get(), QQmlEngine::CppOwnership);
    for (const auto& row : m_rows) {
        m_rowNames.append(row.name);
    }
    m_currentTab = firstRowTab();
    subscribeDeeplinks();
    subscribeItemSelectedToplay();
    subscribeShowSummary();
}

NormalAppViewModel::~NormalAppViewModel()
{
    m_edge.reset();
    // The workout's screen goes before the container that its workout belongs to.
    m_workoutScreen.reset();
}

void NormalAppViewModel::subscribeItemSelectedToplay()
{
    if (!m_container) {
        return;
    }
    using Item = std::optional<VexloCatalogue::MediaItemAndAnalytics>;
    m_edge.followNow(m_container->appContext().itemSelectedToplay.publisher(), [this](const Item& item) {
        if (item && item->selected) {
            showWorkout(*item);
        } else {
            leaveWorkout();
        }
    });
}

void NormalAppViewModel::showWorkout(const VexloCatalogue::MediaItemAndAnalytics& item)
{
    // A workout on screen stays: the running one is the one the container keeps.
    if (m_appState == AppStates::inGame || !m_inGame.makeScreen) {
        return;
    }
    auto screen = m_inGame.makeScreen(*m_container, item);
    if (!screen) {
        return;
    }
    QQmlEngine::setObjectOwnership(screen.get(), QQmlEngine::CppOwnership);
    m_workoutScreen = std::move(screen);
    setAppState(AppStates::inGame);
}

void NormalAppViewModel::leaveWorkout()
{
    // The workout stops before the main bar returns.
    m_container->removeInGameContainer();
    if (m_appState != AppStates::inGame) {
        return;
    }
    setAppState(AppStates::loadApp);
    // The view lets go of the screen in this turn; the screen itself may be the caller.
    if (auto* screen = m_workoutScreen.release()) {
        screen->deleteLater();
    }
}

void NormalAppViewModel::subscribeShowSummary()
{
    if (!m_container) {
        return;
    }
    using Summary = std::optional<VexloComponents::ActivityAndAnalytics>;
    // A later turn: the summary is emptied again, which must not happen inside its own announcement.
    m_edge.follow(m_container->appContext().showSummary.publisher(), [this](const Summary& summary) {
        if (!summary || !summary->selected) {
            return;
        }
        m_container->appContext().showSummary = std::nullopt;
        m_sheetPresenter->present(VexloScreens::DetailActivity{*summary});
    });
}

std::optional<NormalAppViewModel::Tabs> NormalAppViewModel::tab(int rawValue)
{
    if (rawValue < 0 || rawValue > 5) {
        return std::nullopt;
    }
    return static_cast<Tabs>(rawValue);
}

namespace {

constexpr std::array<const char*, 6> tabNames{"dashboard", "listofclass",   "history",
                                              "devices",   "configuration", "profile"};

} // namespace

QString NormalAppViewModel::currentTabName() const
{
    return QString::fromLatin1(tabNames.at(static_cast<std::size_t>(m_currentTab)));
}

const MainBarRow* NormalAppViewModel::row(Tabs tab) const
{
    const auto name = QLatin1String(tabNames.at(static_cast<std::size_t>(tab)));
    for (const auto& row : m_rows) {
        if (row.name == name) {
            return &row;
        }
    }
    return nullptr;
}

NormalAppViewModel::Tabs NormalAppViewModel::firstRowTab() const
{
    // Until the dashboard exists, the first row shown is the one selected.
    if (row(Tabs::dashboard) != nullptr || m_rows.empty()) {
        return Tabs::dashboard;
    }
    for (std::size_t index = 0; index < tabNames.size(); ++index) {
        if (m_rows.front().name == QLatin1String(tabNames.at(index))) {
            return static_cast<Tabs>(index);
        }
    }
    return Tabs::dashboard;
}

QUrl NormalAppViewModel::currentView() const
{
    const auto* current = row(m_currentTab);
    return current != nullptr ? current->view : QUrl();
}

QObject* NormalAppViewModel::currentScreen()
{
    if (auto found = m_screens.find(m_currentTab); found != m_screens.end()) {
        return found->second.get();
    }
    const auto* current = row(m_currentTab);
    if (current == nullptr || !current->makeScreen || !m_container) {
        return nullptr;
    }
    // A screen opens other destinations as a program link does.
    const MainBarRowContext context{*m_container,
                                    [&deeplinker = m_deeplinker](const auto& link) { deeplinker.link = link; },
                                    m_sheetPresenter.get()};
    auto screen = current->makeScreen(context);
    if (!screen) {
        return nullptr;
    }
    // The shell keeps the screen model for the session; QML only borrows it.
    QQmlEngine::setObjectOwnership(screen.get(), QQmlEngine::CppOwnership);
    return m_screens.emplace(m_currentTab, std::move(screen)).first->second.get();
}

void NormalAppViewModel::select(const QString& row)
{
    for (std::size_t index = 0; index < tabNames.size(); ++index) {
        if (row == QLatin1String(tabNames.at(index))) {
            setCurrentTab(static_cast<Tabs>(index));
        }
    }
}

void NormalAppViewModel::setCurrentTab(Tabs tab)
{
    if (tab == m_currentTab) {
        return;
    }
    m_currentTab = tab;
    emit currentTabChanged();
}

void NormalAppViewModel::setAppState(AppStates state)
{
    if (state == m_appState) {
        return;
    }
    m_appState = state;
    emit appStateChanged();
}

void NormalAppViewModel::startApp()
{
    m_startAppUseCase = std::make_shared<StartAppUseCase>(m_container, &m_main);
    using User = std::shared_ptr<VexloContainer::User>;
    // Finished on a later turn: the completion runs inside the use case, which goes then.
    auto finish = m_edge.callback<User>([this](const User& user) {
        m_startAppUseCase.reset();
        finishStartApp(user);
    });
    m_startAppUseCase->execute([finish, container = m_container] { finish(container->user()); });
}

void NormalAppViewModel::finishStartApp(const std::shared_ptr<VexloContainer::User>& user)
{
    if (user && VexloDomain::UserMapping::isProfileIncomplete(*user)) {
        m_sheet = QStringLiteral("parq");
        emit sheetChanged();
        m_sheetPresenter->present(VexloScreens::Parq{});
        return;
    }
    // A workout on screen stays there; its end brings the main bar.
    if (m_appState == AppStates::inGame) {
        return;
    }
    setAppState(AppStates::loadApp);
}

void NormalAppViewModel::resetTabs()
{
    m_flags = Flags{.dasboardIsActive = false};
}

void NormalAppViewModel::toggleSidebar()
{
    m_sidebarVisible = !m_sidebarVisible;
    emit sidebarVisibleChanged();
}

void NormalAppViewModel::resetToDashboard()
{
    resetTabs();
    m_flags.dasboardIsActive = true;
    setCurrentTab(firstRowTab());
}

void NormalAppViewModel::subscribeDeeplinks()
{
    using Link = std::optional<VexloContainers::Deeplinker::Deeplink>;
    m_edge.follow(m_deeplinker.link.publisher().delay(deeplinkDelay, m_main), [this](const Link& link) {
        if (!link) {
            return;
        }
        resetTabs();
        using Host = VexloContainers::Host;
        switch (link->host) {
        case Host::dashboard:
        case Host::login:
            m_flags.dasboardIsActive = true;
            setCurrentTab(Tabs::dashboard);
            break;
        case Host::listOfClass:
        case Host::classDetails:
            m_flags.listOfClassIsActive = true;
            setCurrentTab(Tabs::listofclass);
            break;
        case Host::activityDetails:
            m_flags.historyIsActived = true;
            setCurrentTab(Tabs::history);
            break;
        }
    });
}

} // namespace VexloShell
