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
} // namespace VexloContainers

namespace VexloShell {

class LoginAndLogoutObserver;

/// The sign-in gate: finds the signed-in rider in the store, follows sign-in and sign-out,
/// downloads the profile, has the context build the rider's container, and decides what the
/// window shows (the launch animation, the sign-in screens or the signed-in shell).
/// Thread contract: main thread only; what it follows reaches it there, a turn later.
class LoadAppContentViewModel {
public:
    /// What the window shows: the launch animation, the sign-in screens or the signed-in shell.
    enum class Content { launch, signIn, shell };

    /// How long the launch animation may stay up before the sign-in screens replace it.
    static constexpr auto launchFallback = std::chrono::seconds(10);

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

    VexloContainers::AppContext& m_appContext;
    AppStateAction& m_appState;
    Dispatch::Scheduler& m_main;
    std::shared_ptr<LoginAndLogoutObserver> m_loginObserver;
    Reactive::AnyCancellable m_getProfileSubscriber;
    /// The state and the sign-in observer, followed between start() and stop().
    Reactive::CancellableSet m_subscribers;
    /// What the content follows, for the gate's whole life.
    Reactive::CancellableSet m_contentSubscribers; // last
};

} // namespace VexloShell
