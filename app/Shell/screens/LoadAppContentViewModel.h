#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include "DispatchQt/QtEdge.h"
#include "NormalAppViewModel.h"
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
class NormalAppViewModel;

/// The sign-in gate: finds the signed-in rider in the store, follows sign-in and sign-out,
/// downloads the profile, has the context build the rider's container, and decides what the
/// window shows (the launch animation, the sign-in screens or the signed-in shell).
/// Thread contract: main thread only; every callback it hands out runs there, a turn later.
class LoadAppContentViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Made by the program")
    Q_PROPERTY(VexloShell::LoadAppContentViewModel::Content content READ content NOTIFY contentChanged)
    /// The signed-in shell's model while the content is `Shell`; null otherwise.
    Q_PROPERTY(VexloShell::NormalAppViewModel* shell READ shell NOTIFY contentChanged)
    Q_PROPERTY(bool isLaunchFinished READ isLaunchFinished NOTIFY contentChanged)

public:
    /// What the window shows: the launch animation, the sign-in screens or the signed-in shell.
    enum class Content { Launch, SignIn, Shell };
    Q_ENUM(Content)

    /// How long the launch animation may stay up before the sign-in screens replace it.
    static constexpr auto launchFallback = std::chrono::seconds(10);

    /// Makes the signed-in shell's model for the rider's container.
    using ShellFactory =
        std::function<std::unique_ptr<NormalAppViewModel>(const std::shared_ptr<VexloContainers::AppContainer>&)>;

    /// `appContext`, `appState` and `main` must outlive the view model.
    LoadAppContentViewModel(VexloContainers::AppContext& appContext, AppStateAction& appState,
                            Dispatch::Scheduler& main, ShellFactory makeShell = {}, QObject* parent = nullptr);
    ~LoadAppContentViewModel() override;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<std::shared_ptr<VexloContainer::User>> user{objectWillChange, nullptr};

    [[nodiscard]] Content content() const { return m_content; }
    [[nodiscard]] NormalAppViewModel* shell() const { return m_shell.get(); }
    [[nodiscard]] bool isLaunchFinished() const { return m_isLaunchFinished; }

    /// The view came on screen: look for the signed-in rider and follow the state.
    Q_INVOKABLE void start();
    /// The view left the screen: the standing subscriptions end (a running download goes on).
    Q_INVOKABLE void stop();
    /// The launch animation came on screen: it must run again to its end, and the fallback to
    /// the sign-in screens is scheduled.
    Q_INVOKABLE void launchShown();
    /// The launch animation ran to its end.
    Q_INVOKABLE void launchFinished();
    /// Starts the signed-in rider's profile download (one at a time).
    void getProfile();

signals:
    void contentChanged();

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
    ShellFactory m_makeShell;
    std::unique_ptr<NormalAppViewModel> m_shell;
    Reactive::AnyCancellable m_getProfileSubscriber;
    Content m_content = Content::Launch;
    bool m_isLaunchFinished = false;
    /// The state and the sign-in observer, followed between start() and stop().
    DispatchQt::QtEdge m_started;
    DispatchQt::QtEdge m_edge; // last: see QtEdge
};

} // namespace VexloShell
