#pragma once

#include <memory>
#include <string>

#include "Foundation/Url.h"
#include "VexloApiUser/WebAuthenticationSession.h"
#include "VexloWebAuthSession/VexloWebAuthSessionExport.h"

namespace VexloWebAuthSession {

/// The web authentication session of this platform: a browser window on a private
/// (off-the-record) profile that opens the page and ends when the page navigates to the callback
/// scheme: that navigation is refused and its address is the session's outcome. Closing the
/// window is a cancellation. The web engine is loaded with the first window, not before: nothing
/// needs preparing before the application object.
/// The page comes over http(s), as the identity server's do: the engine refuses a navigation from
/// a `file:` page to the callback scheme.
/// Thread contract: main thread (the Qt GUI thread); the completion runs on the main queue.
class VEXLOWEBAUTHSESSION_EXPORT WebEngineAuthenticationSession final : public VexloApiUser::WebAuthenticationSession {
public:
    WebEngineAuthenticationSession(Foundation::Url url, std::string callbackURLScheme, CompletionHandler completion);
    ~WebEngineAuthenticationSession() override;

    void setPresentationContextProvider(std::weak_ptr<VexloApiUser::PresentationContextProviding> provider) override;
    /// Every session here is private; the flag is kept for callers that read it back.
    void setPrefersEphemeralWebBrowserSession(bool ephemeral) override;
    bool start() override;
    void cancel() override;

    /// The window's object name, for tests and walks over the screen.
    static constexpr const char* windowObjectName = "webAuthenticationSession";

private:
    struct Impl;
    std::shared_ptr<Impl> m_impl;
};

/// The factory the program hands to the libraries.
VEXLOWEBAUTHSESSION_EXPORT VexloApiUser::WebAuthenticationSessionFactory makeWebEngineAuthenticationSessions();

} // namespace VexloWebAuthSession
