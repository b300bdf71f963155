#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Url.h"
#include "VexloApiUser/VexloApiUserExport.h"

namespace VexloApiUser {

/// Why a web authentication session ended without a callback address.
struct VEXLOAPIUSER_EXPORT WebAuthenticationSessionError {
    enum class Code {
        canceledLogin,                  ///< the rider closed the browser window
        presentationContextNotProvided, ///< started without a window to show over
        presentationContextInvalid,     ///< the window is gone
        failed,                         ///< the page could not be shown or left the flow
    };

    Code code = Code::failed;
    /// A readable text for the rider.
    std::string localizedDescription;

    friend bool operator==(const WebAuthenticationSessionError&, const WebAuthenticationSessionError&) = default;
};

/// What the program gives a session to show its browser over (a window of its own). The
/// program's implementation carries the window; the libraries only pass it on.
class VEXLOAPIUSER_EXPORT PresentationContextProviding {
public:
    virtual ~PresentationContextProviding() = default;

protected:
    PresentationContextProviding() = default;
};

/// A browser sheet for one sign-in or authorisation: it opens `url`, lets the rider complete the
/// page, and ends when the page redirects to an address whose scheme is the callback scheme.
/// The completion runs exactly once: with that callback address, or with an error (the rider
/// cancelling included). The program supplies the implementation (a web view dialog); tests a
/// scripted one.
///
/// Destroying a session that has not ended closes its sheet; its completion then runs with
/// `canceledLogin` or not at all, so a completion must not rely on the session still existing.
///
/// Thread contract: made, started, cancelled and destroyed on the main thread; the completion
/// runs on the main queue, never inside `start`.
class VEXLOAPIUSER_EXPORT WebAuthenticationSession {
public:
    using CompletionHandler = std::function<void(std::optional<Foundation::Url> callbackURL,
                                                 std::optional<WebAuthenticationSessionError> error)>;

    virtual ~WebAuthenticationSession() = default;

    /// The window to show over; held weakly. Set before `start`.
    virtual void setPresentationContextProvider(std::weak_ptr<PresentationContextProviding> provider) = 0;
    /// True: a private browser state, forgotten when the session ends. False (the default): the
    /// browser's stored sign-in state is shared.
    virtual void setPrefersEphemeralWebBrowserSession(bool ephemeral) = 0;
    /// Opens the sheet; false when it could not be shown (the completion then reports why).
    virtual bool start() = 0;
    /// Closes the sheet; a session not yet ended reports `canceledLogin`.
    virtual void cancel() = 0;

protected:
    WebAuthenticationSession() = default;
};

/// Makes a session for (url, callback scheme, completion); the program's factory makes browser
/// dialogs.
using WebAuthenticationSessionFactory = std::function<std::unique_ptr<WebAuthenticationSession>(
    Foundation::Url url, std::string callbackURLScheme, WebAuthenticationSession::CompletionHandler completion)>;

} // namespace VexloApiUser
