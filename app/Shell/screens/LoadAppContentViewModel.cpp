#include "LoadAppContentViewModel.h"

#include <utility>

#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Dispatch/Scheduler.h"
#include "LogCentral/LogCentral.h"
#include "Shell/LoginAndLogoutObserver.h"
#include "VexloAuth/Authentication.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"

namespace VexloShell {

namespace {

/// The stored rider marked signed in; none when there is none or the store cannot be read.
std::shared_ptr<VexloContainer::User> loggedUser(const VexloContainers::AppContext& appContext)
{
    auto context = appContext.mainObjectContext();
    if (!context) {
        return nullptr;
    }
    auto found = context->fetch(VexloContainer::User::fetchRequestLogged());
    return found && !found->empty() ? found->front() : nullptr;
}

} // namespace

LoadAppContentViewModel::LoadAppContentViewModel(VexloContainers::AppContext& appContext, AppStateAction& appState,
                                                 Dispatch::Scheduler& main, ShellFactory makeShell, QObject* parent)
    : QObject(parent), m_appContext(appContext), m_appState(appState), m_main(main),
      m_loginObserver(LoginAndLogoutObserver::create(nullptr, &main)), m_makeShell(std::move(makeShell)),
      m_started(main), m_edge(main)
{
    // What the window shows follows the state, the rider's container and the launch animation;
    // both publish before they store, so the decision is taken a turn later.
    const auto announcement = [](const auto&) { return Reactive::Void{}; };
    m_edge.refreshOn(
        {m_appState.state.publisher().map(announcement), m_appContext.appContainer.publisher().map(announcement)},
        [this] { refreshContent(); });
}

LoadAppContentViewModel::~LoadAppContentViewModel()
{
    LogCentral::Logger::debug("Deinit ContentView.ViewModel", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

void LoadAppContentViewModel::start()
{
    loadLoggedUser();
    subscribe();
}

void LoadAppContentViewModel::stop()
{
    m_started.reset();
}

void LoadAppContentViewModel::loadLoggedUser()
{
    // A failed fetch leaves the state to the notifications and the launch fallback.
    auto found = loggedUser(m_appContext);
    if (!found) {
        return;
    }
    user = found;
    updateLoginState(*found);
}

void LoadAppContentViewModel::subscribe()
{
    m_started.follow(m_appState.state.publisher().removeDuplicates(),
                     [this](const AppState& state) { handleStateChange(state); });
    m_loginObserver->subscribe();
    m_started.refreshOn(m_loginObserver->objectWillChange, [this] { refreshLoginState(); });
}

bool LoadAppContentViewModel::hasBothTokens() const
{
    const auto& authentication = m_appContext.authentication();
    return authentication.getAccesstoken().has_value() && authentication.getRefreshToken().has_value();
}

void LoadAppContentViewModel::updateLoginState(const VexloContainer::User& found)
{
    if (found.logged()) {
        changeAppState(AppState::userExistAndLogged);
    } else if (hasBothTokens()) {
        changeAppState(AppState::userNotExistButLogged);
    } else {
        changeAppState(AppState::notLogged);
    }
}

void LoadAppContentViewModel::refreshLoginState()
{
    const auto current = user.get();
    if (current && !current->logged()) {
        changeAppState(AppState::notLogged);
    } else if (hasBothTokens()) {
        changeAppState(AppState::userNotExistButLogged);
    }
}

void LoadAppContentViewModel::handleStateChange(AppState state)
{
    switch (state) {
    case AppState::userExistAndLogged:
    case AppState::userNotExistButLogged:
        getProfile();
        break;
    case AppState::notLogged:
        user = nullptr;
        m_appContext.resetSession();
        break;
    case AppState::profileFilled: {
        const auto current = user.get();
        if (!current) {
            break;
        }
        const auto& container = m_appContext.appContainer.get();
        const bool needed = !container || container->user() != current;
        if (needed && current->logged()) {
            (void)m_appContext.createAppContainerIfNeeded(current);
        }
        break;
    }
    case AppState::loading:
    case AppState::gettingProfile:
        break;
    }
}

void LoadAppContentViewModel::getProfile()
{
    auto users = m_appContext.getUserUseCasesContainer();
    auto profile = users ? users->getGetProfileUseCase() : nullptr;
    if (!profile) {
        changeAppState(AppState::notLogged);
        return;
    }
    if (m_appState.state.get() == AppState::gettingProfile) {
        return;
    }
    changeAppState(AppState::gettingProfile);
    // The download stores the rider's record; the gate then reads the signed-in rider back.
    using End = Reactive::Completion<VexloContainers::StartUpError>;
    m_getProfileSubscriber = profile->execute().sink(m_edge.callback<End>([this](const End& end) {
        if (end.isFailure()) {
            auto container = m_appContext.getUserUseCasesContainer();
            if (auto logout = container ? container->getLogoutUseCase() : nullptr) {
                logout->execute();
            }
            LogCentral::Logger::error(end.error().description, __FILE__, "getProfile()",
                                      LogCentral::GenericLogIdentifier);
        } else {
            LogCentral::Logger::debug("Finished Get Profile on start app", __FILE__, "getProfile()",
                                      LogCentral::GenericLogIdentifier);
        }
    }),
                                                     m_edge.callback<Reactive::Void>([this](const Reactive::Void&) {
                                                         auto found = loggedUser(m_appContext);
                                                         changeAppState(AppState::profileFilled);
                                                         if (found) {
                                                             user = found;
                                                         }
                                                     }));
}

void LoadAppContentViewModel::changeAppState(AppState state)
{
    m_appState.changeState(state);
}

void LoadAppContentViewModel::launchShown()
{
    if (m_isLaunchFinished) {
        m_isLaunchFinished = false;
        m_edge.later([this] { refreshContent(); });
    }
    // Never cancelled: a fallback of an earlier showing still runs.
    m_main.schedule(launchFallback, [&state = m_appState] {
        if (state.state.get() != AppState::profileFilled) {
            state.changeState(AppState::notLogged);
        }
    });
}

void LoadAppContentViewModel::launchFinished()
{
    if (!m_isLaunchFinished) {
        m_isLaunchFinished = true;
        m_edge.later([this] { refreshContent(); });
    }
}

void LoadAppContentViewModel::refreshContent()
{
    const auto state = m_appState.state.get();
    const auto& container = m_appContext.appContainer.get();
    Content next = Content::Launch;
    if (state == AppState::profileFilled && container && m_isLaunchFinished && container->user() &&
        container->user()->logged()) {
        next = Content::Shell;
    } else if (state == AppState::notLogged) {
        next = Content::SignIn;
    }
    if (next == m_content) {
        return;
    }
    m_content = next;
    // The shell's model lives while the shell is shown; it goes with the rider's container.
    auto previous = std::move(m_shell);
    if (next == Content::Shell && m_makeShell) {
        m_shell = m_makeShell(container);
    }
    emit contentChanged();
    if (previous) {
        previous.release()->deleteLater();
    }
}

} // namespace VexloShell
