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
      m_sheetPresenter(std::make_unique<FullScreenPresenter>(*m_coordinator)),
      m_self(std::make_shared<NormalAppViewModel*>(this))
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
    m_subscribers.removeAll();
    // The workout's screen goes before the container that its workout belongs to.
    m_workoutScreen.reset();
}

void NormalAppViewModel::subscribeItemSelectedToplay()
{
    if (!m_container) {
        return;
    }
    using Item = std::optional<VexloCatalogue::MediaItemAndAnalytics>;
    m_subscribers.insert(
        m_container->appContext().itemSelectedToplay.publisher().sink([weak = std::weak_ptr(m_self)](const Item& item) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            if (item && item->selected) {
                (*self)->showWorkout(*item);
            } else {
                (*self)->leaveWorkout();
            }
        }));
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
    m_subscribers.insert(m_container->appContext().showSummary.publisher().receiveOn(m_main).sink(
        [weak = std::weak_ptr(m_self)](const Summary& summary) {
            auto self = weak.lock();
            if (!self || !summary || !summary->selected) {
                return;
            }
            auto& model = **self;
            model.m_container->appContext().showSummary = std::nullopt;
            model.m_sheetPresenter->present(VexloScreens::DetailActivity{*summary});
        }));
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
    m_startAppUseCase->execute([weak = std::weak_ptr(m_self), container = m_container] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        auto user = container->user();
        (*self)->m_main.schedule([weak, user] {
            if (auto model = weak.lock()) {
                (*model)->finishStartApp(user);
            }
        });
        // Dropped on a later turn: this completion runs inside the use case.
        (*self)->m_main.schedule([useCase = std::exchange((*self)->m_startAppUseCase, nullptr)] {});
    });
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
    m_deeplinker.link.publisher()
        .receiveOn(m_main)
        .delay(deeplinkDelay, m_main)
        .sink([weak = std::weak_ptr(m_self)](const Link& link) {
            auto self = weak.lock();
            if (!self || !link) {
                return;
            }
            auto& model = **self;
            model.resetTabs();
            using Host = VexloContainers::Host;
            switch (link->host) {
            case Host::dashboard:
            case Host::login:
                model.m_flags.dasboardIsActive = true;
                model.setCurrentTab(Tabs::dashboard);
                break;
            case Host::listOfClass:
            case Host::classDetails:
                model.m_flags.listOfClassIsActive = true;
                model.setCurrentTab(Tabs::listofclass);
                break;
            case Host::activityDetails:
                model.m_flags.historyIsActived = true;
                model.setCurrentTab(Tabs::history);
                break;
            }
        })
        .store(m_subscribers);
}

} // namespace VexloShell
