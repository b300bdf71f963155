#include "NormalAppViewModel.h"

#include <array>
#include <utility>

#include "Containers/AppContainer.h"
#include "Containers/Deeplinker.h"
#include "Dispatch/Scheduler.h"
#include "Domain/UserMapping.h"
#include "Shell/StartAppUseCase.h"
#include "VexloContainer/User.h"

namespace VexloShell {

NormalAppViewModel::NormalAppViewModel(std::shared_ptr<VexloContainers::AppContainer> container,
                                       VexloContainers::Deeplinker& deeplinker, Dispatch::Scheduler& main,
                                       QStringList rows, QObject* parent)
    : QObject(parent), m_container(std::move(container)), m_deeplinker(deeplinker), m_main(main),
      m_rows(std::move(rows)), m_self(std::make_shared<NormalAppViewModel*>(this))
{
    // Until the dashboard exists, the first row shown is the one selected.
    if (!m_rows.isEmpty() && m_rows.front() == QStringLiteral("listofclass")) {
        m_currentTab = Tabs::listofclass;
    }
    subscribeDeeplinks();
}

NormalAppViewModel::~NormalAppViewModel() = default;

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
    setCurrentTab(m_rows.isEmpty() || m_rows.front() != QStringLiteral("listofclass") ? Tabs::dashboard
                                                                                      : Tabs::listofclass);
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
