#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Reactive/AnyCancellable.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "VexloAuth/LoginAlertsBuilder.h"
#include "VexloAuth/LoginService.h"
#include "VexloAuth/VexloAuthExport.h"

namespace VexloAuth {

class AuthContainer;

/// The logic behind the login form: the two checks before a sign-in, the sign-in, the stored
/// password question of the re-login button and the password reminder. The outcome of each is
/// published through `loading` and `typeAlert`.
/// Thread contract: main thread; every result is delivered there. `container` must outlive it.
class VEXLOAUTH_EXPORT LoginViewModel {
public:
    explicit LoginViewModel(const AuthContainer& container);
    ~LoginViewModel();
    LoginViewModel(const LoginViewModel&) = delete;
    LoginViewModel& operator=(const LoginViewModel&) = delete;

    /// Checks the user name, then the password; only when both pass, starts a sign-in. The
    /// password goes to the sign-in use case and is not kept here. Does nothing while a sign-in
    /// runs or after one succeeded (until the sign-out).
    void login(const std::string& username, const std::string& password);
    /// The completion runs once, on the main queue, with whether a password is stored.
    void existPassword(const std::string& username, std::function<void(bool)> completion) const;
    /// Sends a reminder for `username` as typed; the outcome becomes `typeAlert`.
    void remindPassword(const std::string& username);

    /// Ends in "local part @ domain labels"; anything may precede it.
    bool validateUsername(const std::string& username);
    /// 6 to 30 code points on one line.
    bool validatePassword(const std::string& password);

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<bool> loading{objectWillChange, false};
    /// A sign-in from this form succeeded and its session has not ended: the start-up that
    /// follows runs, or the rider is in. Back to false when the session's sign-out is posted.
    Reactive::Published<bool> signedIn{objectWillChange, false};
    Reactive::Published<std::optional<LoginAlertsBuilder>> typeAlert{objectWillChange, std::nullopt};

private:
    bool validate(const std::string& text, const std::string& pattern, LoginAlertsBuilder alert);

    const AuthContainer* m_container;
    std::shared_ptr<LoginService> m_loginService;
    /// Results that arrive after the form went away are dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    Reactive::AnyCancellable m_signOutSubscriber;
};

} // namespace VexloAuth
