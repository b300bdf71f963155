#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Foundation/Url.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "VexloApiUser/WebAuthenticationSession.h"
#include "VexloAuth/AlertsRegisterBuilder.h"
#include "VexloAuth/LoginService.h"
#include "VexloAuth/UserRemoteApi.h"
#include "VexloAuth/VexloAuthExport.h"

namespace VexloAuth {

/// Opens the identity server's registration page in a web authentication session and hands the
/// session's outcome (callback address or error) to the caller. Nothing is exchanged: the new
/// rider then signs in with the login form.
/// Thread contract: main thread; the action runs where the session completes (the main queue).
class VEXLOAUTH_EXPORT RegisterService {
public:
    using Action =
        std::function<void(std::optional<Foundation::Url>, std::optional<VexloApiUser::WebAuthenticationSessionError>)>;

    RegisterService(std::shared_ptr<UserRemoteApi> userRemoteApi, std::shared_ptr<LoginService> loginService,
                    VexloApiUser::WebAuthenticationSessionFactory sessions,
                    std::weak_ptr<VexloApiUser::PresentationContextProviding> presentationAnchor = {});

    /// The registration page for "k_BASE_URL_KEY_CLOAK" of the standard defaults and the
    /// language of `languageCode` ("en" when none), carrying `state` and the PKCE
    /// `codeChallenge` (S256) the identity server binds its code to; none without a usable base
    /// URL.
    static std::optional<Foundation::Url> registerURL(const std::optional<std::string>& languageCode,
                                                      const std::string& state, const std::string& codeChallenge);

    /// Starts the page with a new random `state`; without an address, or when the session does
    /// not start, nothing is reported (the failure is logged). Only the latest page's outcome
    /// reaches its action: a page released by a later call reports nothing. A callback address
    /// without the request's `state` is refused: the action gets a `failed` error instead.
    void call(Action action);

    const VexloApiUser::WebAuthenticationSession* authSession() const { return m_authSession.get(); }
    /// Closes the registration page when one is open.
    void cancelAuthSession()
    {
        if (m_authSession) {
            m_authSession->cancel();
        }
    }

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<bool> showLogin{objectWillChange, false};
    Reactive::Published<std::optional<AlertsRegisterBuilder>> alert{objectWillChange, std::nullopt};

private:
    std::shared_ptr<UserRemoteApi> m_userRemoteApi;
    std::unique_ptr<VexloApiUser::WebAuthenticationSession> m_authSession;
    std::optional<Reactive::AnyCancellable> m_cancellable;
    std::shared_ptr<LoginService> m_loginService;
    VexloApiUser::WebAuthenticationSessionFactory m_sessions;
    std::weak_ptr<VexloApiUser::PresentationContextProviding> m_presentationAnchor;
    /// Counts the pages opened; a page answers only while it is the latest.
    std::shared_ptr<std::uint64_t> m_generation = std::make_shared<std::uint64_t>(0);
};

/// Holds the HTTP client and one registration service for the registration screen.
/// Thread contract: main thread.
class VEXLOAUTH_EXPORT RegisterViewModel {
public:
    RegisterViewModel(const VexloApiUser::UserClient& client, std::shared_ptr<RegisterService> registerService)
        : m_registerService(std::move(registerService)), m_client(&client)
    {}

    RegisterService& registerService() const { return *m_registerService; }

private:
    std::optional<Reactive::AnyCancellable> m_cancellable;
    std::optional<Reactive::AnyCancellable> m_userObserverCancellable;
    std::shared_ptr<RegisterService> m_registerService;
    const VexloApiUser::UserClient* m_client;
};

} // namespace VexloAuth
