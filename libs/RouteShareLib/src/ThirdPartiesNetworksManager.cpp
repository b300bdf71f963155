/*
 * Links a rider's account to an outside training network through a web authorization sheet and
 * passes the outcomes to a delegate. requestAuth builds the address, remembers a random state and
 * opens the sheet; the sheet's callback goes through AuthorizationCallback::read, and an accepted
 * code is handed to the API object's connect. The manager is itself the API object's delegate, so
 * the answers come back through the on... methods, which relay them on the main queue.
 * m_pendingState ties a callback to the latest request, and m_delegateMutex guards the delegate
 * pointer.
 */
#include "RouteShareLib/ThirdPartiesNetworksManager.h"

#include <utility>

#include "Foundation/Url.h"
#include "VexloApiUser/AuthorizationRequest.h"

namespace RouteShareLib {

using Type = ThirdPartiesNetworksManagerErrorType;

namespace {

constexpr const char* kAuthenticationError = "An error ocurred directly from Authentication";

// The redirect argument as a URL reference: unchanged when it is one (a bare scheme name is),
// else empty.
std::string redirectText(const std::string& redirect)
{
    if (auto url = Foundation::Url::parse(redirect)) {
        return url->absoluteString();
    }
    // Reached when the text does not parse as a URL. Characters outside this set, a space for
    // example, make the result empty instead of going into the authorization address.
    constexpr std::string_view allowed =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~:/?#[]@!$&'()*+,;=%";
    if (redirect.empty() || redirect.find_first_not_of(allowed) != std::string::npos) {
        return {};
    }
    return redirect;
}

ThridPartiesNetworksManagerError authenticationError(Type type, std::optional<std::string> message,
                                                     const char* description)
{
    // The two empty slots are the HTTP status and the transport error, because these failures
    // arise before the API is called.
    return ThridPartiesNetworksManagerError{type, std::nullopt, std::move(message), std::nullopt, description};
}

} // namespace

// Checks the state before anything else, so a code or error from a callback with the wrong state
// is never returned. An empty expectedState matches nothing, not even "state=", which lets the
// caller pass "" for "no request pending". A url that does not parse has no state and so ends as
// invalidState; notValidUrl means the state matched but neither a code nor an error had a value.
AuthorizationCallback AuthorizationCallback::read(std::string_view url, std::string_view expectedState)
{
    const auto state = ThirdPartiesNetworksManager::queryItemValue(url, "state");
    if (!state || expectedState.empty() || *state != expectedState) {
        return {Kind::invalidState, {}};
    }
    if (auto code = ThirdPartiesNetworksManager::queryItemValue(url, "code")) {
        return {Kind::code, std::move(*code)};
    }
    if (auto error = ThirdPartiesNetworksManager::queryItemValue(url, "error")) {
        return {Kind::error, std::move(*error)};
    }
    return {Kind::notValidUrl, {}};
}

// Registers the manager with the API object after construction, because the delegate has to be
// passed as a shared pointer and none exists while the constructor runs. stravaApi must not be
// null, since it is used here at once.
std::shared_ptr<ThirdPartiesNetworksManager>
ThirdPartiesNetworksManager::create(std::shared_ptr<ThridPartiesNetworksApiProtocol> stravaApi, std::string baseUrl,
                                    VexloApiUser::WebAuthenticationSessionFactory sessionFactory,
                                    Dispatch::Scheduler& mainQueue, std::string authorizationHost)
{
    std::shared_ptr<ThirdPartiesNetworksManager> manager(new ThirdPartiesNetworksManager(
        std::move(stravaApi), std::move(baseUrl), std::move(sessionFactory), mainQueue, std::move(authorizationHost)));
    manager->m_stravaApi->setDelegate(manager);
    return manager;
}

ThirdPartiesNetworksManager::ThirdPartiesNetworksManager(std::shared_ptr<ThridPartiesNetworksApiProtocol> stravaApi,
                                                         std::string baseUrl,
                                                         VexloApiUser::WebAuthenticationSessionFactory sessionFactory,
                                                         Dispatch::Scheduler& mainQueue, std::string authorizationHost)
    : m_stravaApi(std::move(stravaApi)), m_baseUrl(std::move(baseUrl)), m_sessionFactory(std::move(sessionFactory)),
      m_mainQueue(mainQueue), m_authorizationHost(std::move(authorizationHost))
{}

void ThirdPartiesNetworksManager::setDelegate(std::weak_ptr<ThirdPartiesNetworksManagerDelegate> delegate)
{
    // relay reads the pointer on the main queue while this may run on another thread.
    const std::scoped_lock lock(m_delegateMutex);
    m_delegate = std::move(delegate);
}

std::optional<std::string> ThirdPartiesNetworksManager::queryItemValue(std::string_view url, std::string_view name)
{
    const auto parsed = Foundation::Url::parse(url);
    if (!parsed) {
        return std::nullopt;
    }
    for (const auto& item : parsed->queryItems()) {
        if (item.name == name) {
            return item.value;
        }
    }
    return std::nullopt;
}

// Call this on the queue where the session delivers its callback: m_pendingState is read and
// written without a lock in both places.
void ThirdPartiesNetworksManager::requestAuth(const ThirdPartiesNetworksUser& user, std::int64_t clientId,
                                              const std::string& redirectUrl, const std::string& domain,
                                              std::weak_ptr<VexloApiUser::PresentationContextProviding> viewController,
                                              ThirdPartiesAvalilableNetworks network)
{
    auto state = VexloApiUser::AuthorizationRequest::makeState();
    const StravaAuthenticationRequest request(clientId, redirectText(redirectUrl), domain, ApprovalPrompt::force, state,
                                              m_authorizationHost);
    auto address = request.getURL();
    if (!address) {
        // The lock ends before the delegate is called, so a handler may call setDelegate without
        // deadlock. This error is delivered directly, before requestAuth returns, and leaves an
        // earlier pending request untouched.
        std::shared_ptr<ThirdPartiesNetworksManagerDelegate> delegate;
        {
            const std::scoped_lock lock(m_delegateMutex);
            delegate = m_delegate.lock();
        }
        if (delegate) {
            delegate->onNetworkConnectError(
                authenticationError(Type::malformedRedirectUrl, std::nullopt, "Malformed redirect url"));
        }
        return;
    }
    // A new request replaces the pending one: the earlier sheet's callback is no longer accepted.
    m_pendingState = state;
    // The session kept in m_authSession can hold this callback, so a strong pointer here could
    // form a cycle that keeps the manager alive.
    std::weak_ptr<ThirdPartiesNetworksManager> weakSelf = weak_from_this();
    // m_pendingState is already set at this point, so a callback finds it however early it comes.
    auto session = m_sessionFactory(
        std::move(*address), redirectUrl,
        [weakSelf, user, network, state](std::optional<Foundation::Url> callback,
                                         std::optional<VexloApiUser::WebAuthenticationSessionError> error) {
            const auto self = weakSelf.lock();
            if (!self) {
                return;
            }
            // An error wins over a callback url if both are present.
            if (error) {
                // A sheet that a newer request replaced has nothing left to report.
                if (self->m_pendingState != state) {
                    return;
                }
                // Cleared before reporting, so a callback url that still arrives for this request
                // is refused.
                self->m_pendingState.reset();
                self->relayConnectError(authenticationError(Type::authentcationApiError, error->localizedDescription,
                                                            kAuthenticationError));
            } else if (callback) {
                self->completeAuthentication(callback->absoluteString(), user, network);
            }
        });
    m_authSession = std::move(session);
    if (m_authSession) {
        m_authSession->setPresentationContextProvider(std::move(viewController));
        (void)m_authSession->start();
    }
}

// Accepts one answer per request. With "A" pending, a url with state=B is reported as invalidState
// and "A" stays pending, so a stray callback does not cancel the request. A url with
// state=A&code=c then goes to connect and clears the state; the same url a second time is
// invalidState.
void ThirdPartiesNetworksManager::completeAuthentication(const std::string& url, const ThirdPartiesNetworksUser& user,
                                                         ThirdPartiesAvalilableNetworks network)
{
    const auto callback = AuthorizationCallback::read(url, m_pendingState.value_or(""));
    if (callback.kind == AuthorizationCallback::Kind::invalidState) {
        relayConnectError(authenticationError(Type::invalidState, std::nullopt,
                                              "The authentication callback does not answer a pending request"));
        return;
    }
    m_pendingState.reset(); // answered: a repeated callback is refused
    switch (callback.kind) {
    case AuthorizationCallback::Kind::code:
        // The outcome comes back later through onConnectSuccess or onConnectError.
        m_stravaApi->connect(m_baseUrl, callback.value, user, network);
        break;
    case AuthorizationCallback::Kind::error:
        relayConnectError(authenticationError(Type::authentcationApiError, callback.value, kAuthenticationError));
        break;
    // Stands for notValidUrl, as invalidState has already returned above.
    default:
        relayConnectError(authenticationError(Type::notValidUrl, std::nullopt,
                                              "The provided url to complete authentication is not a valid url"));
        break;
    }
}

// The answer arrives through onGetStatus or onGetStatusError, not as a return value.
void ThirdPartiesNetworksManager::getStatus(const ThirdPartiesNetworksUser& user,
                                            ThirdPartiesAvalilableNetworks network)
{
    m_stravaApi->getStatus(m_baseUrl, user, network);
}

void ThirdPartiesNetworksManager::deauthenticate(const ThirdPartiesNetworksUser& user,
                                                 ThirdPartiesAvalilableNetworks network)
{
    m_stravaApi->disconnect(m_baseUrl, user, network);
}

// Runs call on the main queue with the delegate that is set at that moment, not the one set when
// the event arrived; if it is gone, the event is dropped. The queued task owns the manager, so the
// manager lives until the task has run. The task's lambda is not mutable, so call must be callable
// as const.
template <class Call>
void ThirdPartiesNetworksManager::relay(Call call)
{
    m_mainQueue.schedule([self = shared_from_this(), call = std::move(call)] {
        std::shared_ptr<ThirdPartiesNetworksManagerDelegate> delegate;
        {
            const std::scoped_lock lock(self->m_delegateMutex);
            delegate = self->m_delegate.lock();
        }
        if (delegate) {
            call(*delegate);
        }
    });
}

void ThirdPartiesNetworksManager::relayConnectError(ThridPartiesNetworksManagerError error)
{
    relay([error = std::move(error)](ThirdPartiesNetworksManagerDelegate& delegate) {
        delegate.onNetworkConnectError(error);
    });
}

void ThirdPartiesNetworksManager::onConnectSuccess(ThirdPartiesAvalilableNetworks network)
{
    relay([network](ThirdPartiesNetworksManagerDelegate& delegate) { delegate.onNetworkConnected(network); });
}

void ThirdPartiesNetworksManager::onConnectError(const ThridPartiesNetworksManagerError& error)
{
    relayConnectError(error);
}

void ThirdPartiesNetworksManager::onDisconnectSuccess(ThirdPartiesAvalilableNetworks network)
{
    relay([network](ThirdPartiesNetworksManagerDelegate& delegate) { delegate.onNetworkDisconnected(network); });
}

void ThirdPartiesNetworksManager::onDisconnectError(const ThridPartiesNetworksManagerError& error)
{
    // The error is captured by copy because the caller's reference may be gone when the queue gets
    // to it.
    relay([error](ThirdPartiesNetworksManagerDelegate& delegate) { delegate.onNetworkDisconnectError(error); });
}

void ThirdPartiesNetworksManager::onGetStatus(bool connected)
{
    relay([connected](ThirdPartiesNetworksManagerDelegate& delegate) { delegate.onNetworkStatus(connected); });
}

void ThirdPartiesNetworksManager::onGetStatusError(const ThridPartiesNetworksManagerError& error)
{
    relay([error](ThirdPartiesNetworksManagerDelegate& delegate) { delegate.onNetworkStatusError(error); });
}

} // namespace RouteShareLib
