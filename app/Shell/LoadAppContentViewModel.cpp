#include "Shell/LoadAppContentViewModel.h"

#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Dispatch/Scheduler.h"
#include "Domain/LogoutUseCase.h"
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
                                                 Dispatch::Scheduler& main)
    : m_appContext(appContext), m_appState(appState), m_main(main),
      m_loginObserver(LoginAndLogoutObserver::create(nullptr, &main))
{
    // The state and the rider's container publish before they store, so the content is worked
    // out again a turn later.
    m_contentSubscribers.insert(
        m_appState.state.publisher().receiveOn(main).sink([this](const AppState&) { refreshContent(); }));
    m_contentSubscribers.insert(m_appContext.appContainer.publisher().receiveOn(main).sink(
        [this](const std::shared_ptr<VexloContainers::AppContainer>&) { refreshContent(); }));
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
    m_subscribers.insert(m_appState.state.publisher().removeDuplicates().receiveOn(m_main).sink(
        [this](const AppState& state) { handleStateChange(state); }));
    m_loginObserver->subscribe();
    m_subscribers.insert(m_loginObserver->objectWillChange.receiveOn(m_main).sink(
        [this](const Reactive::Void&) { refreshLoginState(); }));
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
        m_profileFailed = false;
        // A download still running for the session that ends here is dropped with it.
        m_getProfileSubscriber.cancel();
        *m_downloading = false;
        *m_sessionKept = false;
        // A keyring left locked (its prompt refused) hides the stored session from this run only:
        // the session is kept for the next start instead of reset. A sign-out resets it itself.
        if (!m_appContext.keychainIsLocked()) {
            m_appContext.resetSession();
        }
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
    download(profile);
}

void LoadAppContentViewModel::retry()
{
    if (!m_profileFailed) {
        return;
    }
    auto users = m_appContext.getUserUseCasesContainer();
    auto profile = users ? users->getGetProfileUseCase() : nullptr;
    if (!profile) {
        changeAppState(AppState::notLogged);
        return;
    }
    download(profile);
}

void LoadAppContentViewModel::download(const std::shared_ptr<VexloContainers::StartUpStep>& profile)
{
    m_profileFailed = false;
    changeAppState(AppState::gettingProfile);
    refreshContent();
    // The download stores the rider's record; the gate then reads the signed-in rider back. The
    // outcome arrives on a later turn, and not at all once the gate is gone.
    using End = Reactive::Completion<VexloContainers::StartUpError>;
    // An answer that never comes is a failure that keeps the session, like a lost connection:
    // the launch animation never stays up past the bound without a next screen or a message.
    *m_downloading = true;
    m_getProfileSubscriber =
        profile->execute()
            .first()
            .timeout(profileTimeLimit, m_main,
                     [] {
                         return VexloContainers::StartUpError{"The profile download did not finish in time", false};
                     })
            .receiveOn(m_main)
            .sink(
                [this](const End& end) {
                    *m_downloading = false;
                    if (!end.isFailure()) {
                        LogCentral::Logger::debug("Finished Get Profile on start app", __FILE__, "getProfile()",
                                                  LogCentral::GenericLogIdentifier);
                        return;
                    }
                    LogCentral::Logger::error(end.error().description, __FILE__, "getProfile()",
                                              LogCentral::GenericLogIdentifier);
                    if (end.error().authentication) {
                        signOutRefused();
                        return;
                    }
                    // The session stays: the stored profile serves until the service is back.
                    *m_sessionKept = true;
                    if (const auto stored = user.get(); stored && stored->logged()) {
                        changeAppState(AppState::profileFilled);
                        return;
                    }
                    m_profileFailed = true;
                    refreshContent();
                },
                [this](const Reactive::Void&) {
                    *m_downloading = false;
                    auto found = loggedUser(m_appContext);
                    *m_sessionKept = false;
                    changeAppState(AppState::profileFilled);
                    if (found) {
                        user = found;
                    }
                });
}

void LoadAppContentViewModel::signOutRefused()
{
    // The sign-in screens follow: the rider learns why.
    m_appContext.showNotice("session_refused_message");
    auto container = m_appContext.getUserUseCasesContainer();
    auto logout = container ? container->getLogoutUseCase() : nullptr;
    if (!logout) {
        changeAppState(AppState::notLogged);
        return;
    }
    m_logoutSubscriber = logout->signOut().receiveOn(m_main).sink(
        [this](const VexloDomain::LogoutOutcome&) { changeAppState(AppState::notLogged); });
}

void LoadAppContentViewModel::changeAppState(AppState state)
{
    m_appState.changeState(state);
}

void LoadAppContentViewModel::launchShown()
{
    if (isLaunchFinished.get()) {
        isLaunchFinished = false;
        refreshContent();
    }
    // Never cancelled: a fallback of an earlier showing still runs. A session a failed download
    // kept is not signed out by it.
    // A running download ends by its own bound instead.
    m_main.schedule(launchFallback, [&state = m_appState, kept = m_sessionKept, downloading = m_downloading] {
        if (state.state.get() != AppState::profileFilled && !*kept && !*downloading) {
            state.changeState(AppState::notLogged);
        }
    });
}

void LoadAppContentViewModel::launchFinished()
{
    if (!isLaunchFinished.get()) {
        isLaunchFinished = true;
        refreshContent();
    }
}

std::shared_ptr<VexloContainers::AppContainer> LoadAppContentViewModel::shownContainer() const
{
    return content.get() == Content::shell ? m_appContext.appContainer.get() : nullptr;
}

void LoadAppContentViewModel::refreshContent()
{
    const auto state = m_appState.state.get();
    const auto& container = m_appContext.appContainer.get();
    // A profile download that starts again while the signed-in shell is up (a second sign-in
    // notification) runs behind it: the shell is not taken down and built anew under the rider.
    const bool downloadingAgain = state == AppState::userExistAndLogged || state == AppState::userNotExistButLogged ||
                                  state == AppState::gettingProfile;
    if (content.get() == Content::shell && downloadingAgain && !m_profileFailed && container && container->user() &&
        container->user()->logged()) {
        return;
    }
    Content next = Content::launch;
    if (state == AppState::profileFilled && container && isLaunchFinished.get() && container->user() &&
        container->user()->logged()) {
        next = Content::shell;
    } else if (state == AppState::notLogged) {
        next = Content::signIn;
    } else if (m_profileFailed) {
        next = Content::failure;
    }
    if (next != content.get()) {
        content = next;
    }
}

} // namespace VexloShell
