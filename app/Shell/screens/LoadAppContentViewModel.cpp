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
      m_self(std::make_shared<LoadAppContentViewModel*>(this)), m_contentRefresh(main, [this] { refreshContent(); })
{
    // What the window shows follows the state, the rider's container and the launch animation;
    // both publish before they store, so the decision is taken a turn later.
    m_appState.state.publisher()
        .sink([weak = std::weak_ptr(m_self)](const AppState&) {
            if (auto self = weak.lock()) {
                (*self)->m_contentRefresh.request();
            }
        })
        .store(m_contentSubscribers);
    m_appContext.appContainer.publisher()
        .sink([weak = std::weak_ptr(m_self)](const std::shared_ptr<VexloContainers::AppContainer>&) {
            if (auto self = weak.lock()) {
                (*self)->m_contentRefresh.request();
            }
        })
        .store(m_contentSubscribers);
}

LoadAppContentViewModel::~LoadAppContentViewModel()
{
    LogCentral::Logger::debug("Deinit ContentView.ViewModel", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

QString LoadAppContentViewModel::contentName() const
{
    switch (m_content) {
    case Content::signIn:
        return QStringLiteral("signIn");
    case Content::shell:
        return QStringLiteral("shell");
    case Content::launch:
        break;
    }
    return QStringLiteral("launch");
}

void LoadAppContentViewModel::start()
{
    loadLoggedUser();
    subscribe();
}

void LoadAppContentViewModel::stop()
{
    m_subscribers.removeAll();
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
    m_appState.state.publisher()
        .removeDuplicates()
        .receiveOn(m_main)
        .sink([weak = std::weak_ptr(m_self)](const AppState& state) {
            if (auto self = weak.lock()) {
                (*self)->handleStateChange(state);
            }
        })
        .store(m_subscribers);
    m_loginObserver->subscribe();
    m_loginObserver->objectWillChange.receiveOn(m_main)
        .sink([weak = std::weak_ptr(m_self)](const Reactive::Void&) {
            if (auto self = weak.lock()) {
                (*self)->refreshLoginState();
            }
        })
        .store(m_subscribers);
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
    m_getProfileSubscriber = profile->execute().receiveOn(m_main).sink(
        [weak = std::weak_ptr(m_self)](const Reactive::Completion<VexloContainers::StartUpError>& end) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            if (end.isFailure()) {
                auto container = (*self)->m_appContext.getUserUseCasesContainer();
                if (auto logout = container ? container->getLogoutUseCase() : nullptr) {
                    logout->execute();
                }
                LogCentral::Logger::error(end.error().description, __FILE__, "getProfile()",
                                          LogCentral::GenericLogIdentifier);
            } else {
                LogCentral::Logger::debug("Finished Get Profile on start app", __FILE__, "getProfile()",
                                          LogCentral::GenericLogIdentifier);
            }
        },
        [weak = std::weak_ptr(m_self)](const Reactive::Void&) {
            auto self = weak.lock();
            if (!self) {
                return;
            }
            auto& model = **self;
            auto found = loggedUser(model.m_appContext);
            model.changeAppState(AppState::profileFilled);
            if (found) {
                model.user = found;
            }
        });
}

void LoadAppContentViewModel::changeAppState(AppState state)
{
    m_appState.changeState(state);
}

void LoadAppContentViewModel::launchShown()
{
    if (m_isLaunchFinished) {
        m_isLaunchFinished = false;
        m_contentRefresh.request();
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
        m_contentRefresh.request();
    }
}

void LoadAppContentViewModel::refreshContent()
{
    const auto state = m_appState.state.get();
    const auto& container = m_appContext.appContainer.get();
    Content next = Content::launch;
    if (state == AppState::profileFilled && container && m_isLaunchFinished && container->user() &&
        container->user()->logged()) {
        next = Content::shell;
    } else if (state == AppState::notLogged) {
        next = Content::signIn;
    }
    if (next == m_content) {
        return;
    }
    m_content = next;
    // The shell's model lives while the shell is shown; it goes with the rider's container.
    auto previous = std::move(m_shell);
    if (next == Content::shell && m_makeShell) {
        m_shell = m_makeShell(container);
    }
    emit contentChanged();
    if (previous) {
        previous.release()->deleteLater();
    }
}

} // namespace VexloShell
