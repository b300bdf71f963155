#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Foundation/Uuid.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "VexloApiUser/WebAuthenticationSession.h"
#include "VexloAuth/UserIdPublished.h"
#include "VexloAuth/UsernameLogged.h"
#include "VexloAuth/VexloAuthExport.h"

namespace VexloAuth {

class AuthContainer;

/// What a completed authorization hands back. This platform's authorization, the web
/// authentication session, ends with a callback address and never with a saved password.
struct VEXLOAUTH_EXPORT Authorization {
    /// True when the credential is a saved user name and password (neither is ever written out).
    bool isPasswordCredential = false;
};

/// The signed-in rider's session as the program sees it: who is signed in (user defaults), the
/// stored tokens (keychain), two flags for the screens. It holds no copy of its own.
/// Thread contract: main thread (the getters may be called from any thread).
class VEXLOAUTH_EXPORT Authentication {
public:
    /// Re-stores what the defaults hold (dropping a user identifier that is no UUID).
    explicit Authentication(AuthContainer& container);

    AuthContainer& container() const { return *m_container; }
    std::optional<Reactive::AnyCancellable>& subscriberLogout() { return m_subscriberLogout; }

    std::optional<Foundation::Uuid> userId() const { return m_userId.get(); }
    void setUserId(const std::optional<Foundation::Uuid>& value) { m_userId.set(value); }
    std::optional<std::string> username() const { return m_username.get(); }
    void setUsername(const std::optional<std::string>& value) { m_username.set(value); }

    std::optional<std::string> getUsername() const { return m_username.get(); }
    std::optional<Foundation::Uuid> getUserId() const { return m_userId.get(); }
    std::optional<std::string> getAccesstoken() const;
    std::optional<std::string> getRefreshToken() const;
    /// Removes the user identifier and both tokens; keeps the user name and the password.
    void removeAll();

    /// The authorization's callbacks: a debug line each ("Authorization did complete", and one
    /// more for a password credential, without its user or password; the error, a cancellation
    /// alike), nothing else. The registration page's outcome reaches them; nothing here starts
    /// an authorization of its own.
    void authorizationControllerDidCompleteWithAuthorization(const Authorization& authorization) const;
    void authorizationControllerDidCompleteWithError(const VexloApiUser::WebAuthenticationSessionError& error) const;
    /// What an authorization's sheet is shown over: a new, empty one each call (this platform's
    /// session opens a window of its own).
    [[nodiscard]] std::shared_ptr<VexloApiUser::PresentationContextProviding> presentationAnchor() const;

    /// Fires before either flag changes.
    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<bool> navigationBarHidden{objectWillChange, false};
    Reactive::Published<bool> showLogin{objectWillChange, false};

private:
    AuthContainer* m_container;
    std::optional<Reactive::AnyCancellable> m_subscriberLogout;
    UserIdPublished m_userId;
    UsernameLogged m_username;
};

} // namespace VexloAuth
