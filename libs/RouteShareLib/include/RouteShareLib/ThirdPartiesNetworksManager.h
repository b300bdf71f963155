#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "Dispatch/DispatchQueue.h"
#include "Dispatch/Scheduler.h"
#include "RouteShareLib/RouteShareLibExport.h"
#include "RouteShareLib/StravaAuthenticationRequest.h"
#include "RouteShareLib/ThirdPartiesNetworksManagerProtocol.h"
#include "RouteShareLib/ThridPartiesNetworksApiProtocol.h"
#include "VexloApiUser/WebAuthenticationSession.h"

namespace RouteShareLib {

/// What a callback address says: the code, the network's refusal, or nothing usable.
struct ROUTESHARELIB_EXPORT AuthorizationCallback {
    enum class Kind { code, error, invalidState, notValidUrl };
    Kind kind;
    std::string value; ///< the code, or the network's "error" value

    /// Reads "state", "code" and "error" of `url`: a "state" other than `expectedState` (or none)
    /// is `invalidState`; then a "code" wins over an "error"; with neither, `notValidUrl`.
    [[nodiscard]] static AuthorizationCallback read(std::string_view url, std::string_view expectedState);

    friend bool operator==(const AuthorizationCallback&, const AuthorizationCallback&) = default;
};

/// Links external networks: the authorisation page in a web authentication session (with a
/// random `state`), the code handed to the training service, and every outcome relayed to the
/// delegate on the main queue. A callback is accepted only while its request is pending, only
/// once, and only with its request's `state`; a new `requestAuth` replaces the pending one.
///
/// Thread contract: call on the main thread; the API's answers arrive on background queues and
/// reach the delegate only through tasks on the main queue, in order. A pending relay task keeps
/// the manager alive; an open browser sheet does not.
class ROUTESHARELIB_EXPORT ThirdPartiesNetworksManager final
    : public ThirdPartiesNetworksManagerProtocol,
      public ThirdPartiesNetworkApiDelegate,
      public std::enable_shared_from_this<ThirdPartiesNetworksManager> {
public:
    /// Made shared and registered as the API's delegate. `mainQueue` must outlive the manager.
    [[nodiscard]] static std::shared_ptr<ThirdPartiesNetworksManager>
    create(std::shared_ptr<ThridPartiesNetworksApiProtocol> stravaApi, std::string baseUrl,
           VexloApiUser::WebAuthenticationSessionFactory sessionFactory,
           Dispatch::Scheduler& mainQueue = Dispatch::DispatchQueue::main(),
           std::string authorizationHost = StravaAuthenticationRequest::defaultHost);

    void setDelegate(std::weak_ptr<ThirdPartiesNetworksManagerDelegate> delegate) override;
    void requestAuth(const ThirdPartiesNetworksUser& user, std::int64_t clientId, const std::string& redirectUrl,
                     const std::string& domain,
                     std::weak_ptr<VexloApiUser::PresentationContextProviding> viewController,
                     ThirdPartiesAvalilableNetworks network) override;
    void completeAuthentication(const std::string& url, const ThirdPartiesNetworksUser& user,
                                ThirdPartiesAvalilableNetworks network) override;
    void getStatus(const ThirdPartiesNetworksUser& user, ThirdPartiesAvalilableNetworks network) override;
    void deauthenticate(const ThirdPartiesNetworksUser& user, ThirdPartiesAvalilableNetworks network) override;

    // The API's outcomes, relayed to the delegate on the main queue.
    void onConnectSuccess(ThirdPartiesAvalilableNetworks network) override;
    void onConnectError(const ThridPartiesNetworksManagerError& error) override;
    void onDisconnectSuccess(ThirdPartiesAvalilableNetworks network) override;
    void onDisconnectError(const ThridPartiesNetworksManagerError& error) override;
    void onGetStatus(bool connected) override;
    void onGetStatusError(const ThridPartiesNetworksManagerError& error) override;

    /// The value of the first query item named exactly `name` of `url`; none when the text is no
    /// URL, has no such item, or the item has no "=".
    [[nodiscard]] static std::optional<std::string> queryItemValue(std::string_view url, std::string_view name);

    /// The session of the latest `requestAuth` (kept after it ended); null before the first.
    [[nodiscard]] const VexloApiUser::WebAuthenticationSession* authSession() const noexcept
    {
        return m_authSession.get();
    }
    [[nodiscard]] const std::string& baseUrl() const noexcept { return m_baseUrl; }

private:
    ThirdPartiesNetworksManager(std::shared_ptr<ThridPartiesNetworksApiProtocol> stravaApi, std::string baseUrl,
                                VexloApiUser::WebAuthenticationSessionFactory sessionFactory,
                                Dispatch::Scheduler& mainQueue, std::string authorizationHost);

    template <class Call>
    void relay(Call call);
    void relayConnectError(ThridPartiesNetworksManagerError error);

    std::unique_ptr<VexloApiUser::WebAuthenticationSession> m_authSession;
    std::shared_ptr<ThridPartiesNetworksApiProtocol> m_stravaApi;
    mutable std::mutex m_delegateMutex;
    std::weak_ptr<ThirdPartiesNetworksManagerDelegate> m_delegate;
    std::string m_baseUrl;
    VexloApiUser::WebAuthenticationSessionFactory m_sessionFactory;
    Dispatch::Scheduler& m_mainQueue;
    std::string m_authorizationHost;
    /// The `state` of the authorisation waiting for its callback; none when nothing waits.
    std::optional<std::string> m_pendingState;
};

} // namespace RouteShareLib
