#pragma once

#include <chrono>
#include <memory>

#include "Reactive/AnyCancellable.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "Shell/AppState.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloContainer {
class User;
}
namespace VexloContainers {
class AppContainer;
class AppContext;
class StartUpStep;
} // namespace VexloContainers

namespace VexloShell {

class LoginAndLogoutObserver;

/// The sign-in gate: finds the signed-in rider in the store, follows sign-in and sign-out,
/// downloads the profile, has the context build the rider's container, and decides what the
/// window shows (the launch animation, the sign-in screens, the signed-in shell, or a failed
/// profile download with its retry).
///
/// Mend: only a profile download the service refuses (401 or 403) signs the rider out, through
/// the session's one sign-out, and the rider is told why (`session_refused_message`). Any other
/// failure (no network, a service error, an answer that cannot be read) keeps the session: the
/// stored profile, when there is one, opens the signed-in shell (whose start-up tries again);
/// without one the gate shows the failure and offers a retry, and the launch fallback no longer
/// signs the kept session out. The download has a time limit: an answer that does not come in
/// time counts as a lost connection, so the launch animation always ends in the next screen or
/// the failure with its retry, never in the sign-in screens while the session is good.
/// Thread contract: main thread only; what it follows reaches it there, a turn later.
class LoadAppContentViewModel {
public:
    /// What the window shows: the launch animation, the sign-in screens, the signed-in shell, or
    /// the failed profile download with its retry.
    enum class Content { launch, signIn, shell, failure };

    /// How long the launch animation may stay up before the sign-in screens replace it.
    static constexpr auto launchFallback = std::chrono::seconds(10);
    /// How long the profile download may take; past it, it fails as a lost connection does
    /// (the session is kept). The launch fallback leaves a running download to this bound.
    static constexpr auto profileTimeLimit = std::chrono::seconds(10);

    /// `appContext`, `appState` and `main` must outlive the view model. Starts nothing.
    LoadAppContentViewModel(VexloContainers::AppContext& appContext, AppStateAction& appState,
                            Dispatch::Scheduler& main);
    LoadAppContentViewModel(const LoadAppContentViewModel&) = delete;
    LoadAppContentViewModel& operator=(const LoadAppContentViewModel&) = delete;
    ~LoadAppContentViewModel();

    Reactive::ObservableObjectPublisher objectWillChange;
    /// The stored record of the signed-in rider, as far as the gate knows it.
    Reactive::Published<std::shared_ptr<VexloContainer::User>> user{objectWillChange, nullptr};
    /// The signed-in shell once the profile is filled, the context's container belongs to a rider
    /// marked signed in and the launch animation has ended; the sign-in screens in `notLogged`;
    /// else the launch animation. Worked out again a turn after the state or the container changes.
    Reactive::Published<Content> content{objectWillChange, Content::launch};
    /// The launch animation has run to its end since it last came on screen.
    Reactive::Published<bool> isLaunchFinished{objectWillChange, false};

    /// The view came on screen: look for the signed-in rider and follow the state.
    void start();
    /// The view left the screen: the standing subscriptions end (a running download goes on, and
    /// the sign-in observer keeps observing).
    void stop();
    /// The launch animation came on screen: it must run again to its end, and the fallback to
    /// the sign-in screens is scheduled (never cancelled).
    void launchShown();
    /// The launch animation ran to its end.
    void launchFinished();
    /// Starts the signed-in rider's profile download (one at a time).
    void getProfile();
    /// The failure's retry: the profile download again.
    void retry();

    /// The rider's container that the shell shows; none unless `content` is `shell`.
    [[nodiscard]] std::shared_ptr<VexloContainers::AppContainer> shownContainer() const;

private:
    void loadLoggedUser();
    void subscribe();
    void updateLoginState(const VexloContainer::User& found);
    void refreshLoginState();
    void handleStateChange(AppState state);
    void changeAppState(AppState state);
    [[nodiscard]] bool hasBothTokens() const;
    void refreshContent();
    void download(const std::shared_ptr<VexloContainers::StartUpStep>& profile);
    /// The service refused the session: the rider is told, and signed out.
    void signOutRefused();

    VexloContainers::AppContext& m_appContext;
    AppStateAction& m_appState;
    Dispatch::Scheduler& m_main;
    std::shared_ptr<LoginAndLogoutObserver> m_loginObserver;
    Reactive::AnyCancellable m_getProfileSubscriber;
    Reactive::AnyCancellable m_logoutSubscriber;
    /// The last profile download failed without ending the session; its retry is offered.
    bool m_profileFailed = false;
    /// A failed download kept the session: the launch fallback leaves it (shared with the
    /// fallbacks scheduled, which may run after the gate).
    std::shared_ptr<bool> m_sessionKept = std::make_shared<bool>(false);
    /// The profile download runs (shared with the launch fallbacks, like `m_sessionKept`).
    std::shared_ptr<bool> m_downloading = std::make_shared<bool>(false);
    /// The state and the sign-in observer, followed between start() and stop().
    Reactive::CancellableSet m_subscribers;
    /// What the content follows, for the gate's whole life.
    Reactive::CancellableSet m_contentSubscribers; // last
};

} // namespace VexloShell
