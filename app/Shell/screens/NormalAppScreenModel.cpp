#include "NormalAppScreenModel.h"

#include <string>
#include <utility>

#include <QQmlEngine>

#include "Containers/AppContainer.h"
#include "Containers/Deeplinker.h"
#include "DispatchQt/PropertyUpdates.h"
#include "VexloContainer/User.h"

namespace VexloShell {

namespace {

NormalAppScreenModel::AppState appStateOf(const NormalAppViewModel::AppStates& state)
{
    switch (state.id()) {
    case NormalAppViewModel::AppStates::Id::loadApp:
        return NormalAppScreenModel::LoadApp;
    case NormalAppViewModel::AppStates::Id::inGame:
        return NormalAppScreenModel::InGame;
    case NormalAppViewModel::AppStates::Id::firstLoading:
        break;
    }
    return NormalAppScreenModel::FirstLoading;
}

} // namespace

NormalAppScreenModel::NormalAppScreenModel(std::shared_ptr<VexloContainers::AppContainer> container,
                                           VexloContainers::Deeplinker& deeplinker, Dispatch::Scheduler& main,
                                           std::vector<MainBarRow> rows, InGameHost inGame,
                                           AppCoordinator::Factories destinations, QObject* parent)
    : QObject(parent), m_container(std::move(container)), m_deeplinker(deeplinker), m_rows(std::move(rows)),
      m_inGame(std::move(inGame)),
      m_coordinator(std::make_unique<AppCoordinator>(m_container, std::move(destinations))),
      m_sheetPresenter(std::make_unique<FullScreenPresenter>(*m_coordinator)), m_edge(main)
{
    QQmlEngine::setObjectOwnership(m_sheetPresenter.get(), QQmlEngine::CppOwnership);
    if (m_container && m_container->user()) {
        if (const auto name = m_container->user()->firstName()) {
            m_firstName = QString::fromStdString(*name);
        }
    }
    std::vector<NormalAppViewModel::Tabs> tabs;
    for (const auto& row : m_rows) {
        m_rowNames.append(row.name);
        m_rowTitleKeys.append(row.titleKey);
        m_rowIcons.append(row.icon);
        if (const auto tab = NormalAppViewModel::tab(row.name.toStdString())) {
            tabs.push_back(*tab);
        }
    }
    m_viewModel = NormalAppViewModel::make(
        m_container, deeplinker, main, std::move(tabs),
        [this](const VexloComponents::MediaItemAndAnalytics& item) { return openWorkout(item); });
    // The workout replaces the main bar in the turn the class is chosen.
    m_edge.followNow<NormalAppViewModel::AppStates>(
        m_viewModel->appState.publisher(), [this](const NormalAppViewModel::AppStates& state) { showState(state); });
    showTab(m_viewModel->currentTab.get());
    m_edge.follow<NormalAppViewModel::Tabs>(m_viewModel->currentTab.publisher(),
                                            [this](NormalAppViewModel::Tabs tab) { showTab(tab); });
    m_edge.bind(m_viewModel->sidebarVisible, m_sidebarVisible, this, &NormalAppScreenModel::sidebarVisibleChanged);
    m_edge.bind(m_viewModel->startUpFailure, m_startUpFailure, this, &NormalAppScreenModel::startUpFailureChanged,
                &QString::fromStdString);
    m_edge.follow<std::optional<VexloScreens>>(m_viewModel->sheet.publisher(),
                                               [this](const std::optional<VexloScreens>&) { presentSheet(); });
    connect(m_sheetPresenter.get(), &FullScreenPresenter::itemChanged, this, &NormalAppScreenModel::followPresenter);
}

NormalAppScreenModel::~NormalAppScreenModel()
{
    m_edge.reset();
    // The view model stops following the class to play before the workout's screen goes, and the
    // screen goes before the container its workout belongs to.
    m_viewModel.reset();
    m_workoutScreen.reset();
}

bool NormalAppScreenModel::openWorkout(const VexloComponents::MediaItemAndAnalytics& item)
{
    if (!m_inGame.makeScreen || !m_container) {
        return false;
    }
    auto screen = m_inGame.makeScreen(*m_container, item, *m_sheetPresenter);
    if (!screen) {
        return false;
    }
    QQmlEngine::setObjectOwnership(screen.get(), QQmlEngine::CppOwnership);
    m_workoutScreen = std::move(screen);
    return true;
}

void NormalAppScreenModel::showState(const NormalAppViewModel::AppStates& state)
{
    const auto wanted = appStateOf(state);
    if (wanted != InGame) {
        // The view lets go of the workout's screen in this turn; the screen itself may be the
        // caller.
        if (auto* screen = m_workoutScreen.release()) {
            screen->deleteLater();
        }
    }
    bool changed = false;
    {
        DispatchQt::PropertyUpdates updates(this);
        changed = updates.assign(m_appState, wanted, &NormalAppScreenModel::appStateChanged);
        updates.assign(m_showsMainBar, wanted == LoadApp, &NormalAppScreenModel::showsMainBarChanged);
        updates.assign(m_showsWorkout, wanted == InGame, &NormalAppScreenModel::showsWorkoutChanged);
        updates.assign(m_shownWorkoutScreen, m_workoutScreen.get(), &NormalAppScreenModel::workoutScreenChanged);
    }
    if (changed) {
        emit stateChanged();
    }
}

void NormalAppScreenModel::showTab(NormalAppViewModel::Tabs tab)
{
    const bool changed = tab != m_currentTab;
    m_currentTab = tab;
    const auto name = NormalAppViewModel::name(tab);
    const auto* current = row(tab);
    {
        DispatchQt::PropertyUpdates updates(this);
        updates.assign(m_currentTabName, QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size())),
                       &NormalAppScreenModel::currentTabNameChanged);
        updates.assign(m_currentRow, static_cast<int>(m_rowNames.indexOf(m_currentTabName)),
                       &NormalAppScreenModel::currentRowChanged);
        updates.assign(m_currentView, current != nullptr ? current->view : QUrl(),
                       &NormalAppScreenModel::currentViewChanged);
    }
    if (changed) {
        // Each tab has its own screen model, made at its first showing.
        emit currentScreenChanged();
        emit currentTabChanged();
    }
}

void NormalAppScreenModel::presentSheet()
{
    // The view model's current sheet, not the value announced: the sheet may have changed since.
    const auto& wanted = m_viewModel->sheet.get();
    if (wanted == m_sheetPresenter->item()) {
        return;
    }
    if (wanted) {
        m_sheetPresenter->present(*wanted);
    } else {
        m_sheetPresenter->dismiss();
    }
}

void NormalAppScreenModel::followPresenter()
{
    if (m_sheetPresenter->item() != m_viewModel->sheet.get()) {
        m_viewModel->sheet = m_sheetPresenter->item();
    }
}

const MainBarRow* NormalAppScreenModel::row(NormalAppViewModel::Tabs tab) const
{
    const auto name = NormalAppViewModel::name(tab);
    const auto wanted = QLatin1String(name.data(), static_cast<qsizetype>(name.size()));
    for (const auto& row : m_rows) {
        if (row.name == wanted) {
            return &row;
        }
    }
    return nullptr;
}

QObject* NormalAppScreenModel::currentScreen()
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

void NormalAppScreenModel::select(const QString& row)
{
    if (const auto tab = NormalAppViewModel::tab(row.toStdString())) {
        m_viewModel->select(*tab);
    }
}

void NormalAppScreenModel::startApp()
{
    m_viewModel->startApp(m_container);
}

void NormalAppScreenModel::retryStartApp()
{
    m_viewModel->retryStartApp();
}

void NormalAppScreenModel::toggleSidebar()
{
    m_viewModel->toggleSidebar();
}

void NormalAppScreenModel::resetToDashboard()
{
    m_viewModel->resetToDashboard();
}

} // namespace VexloShell
