#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "RouteShareLib/RouteShareLibExport.h"
#include "RouteShareLib/ThirdPartiesAvalilableNetworks.h"
#include "RouteShareLib/ThirdPartiesNetworksManagerDelegate.h"
#include "RouteShareLib/ThirdPartiesNetworksUser.h"
#include "VexloApiUser/WebAuthenticationSession.h"

namespace RouteShareLib {

/// Links an external network to the rider's account (browser authorisation, then the training
/// service), asks whether it is linked and unlinks it; outcomes go to the delegate.
/// Thread contract: main thread.
class ROUTESHARELIB_EXPORT ThirdPartiesNetworksManagerProtocol {
public:
    virtual ~ThirdPartiesNetworksManagerProtocol() = default;

    virtual void setDelegate(std::weak_ptr<ThirdPartiesNetworksManagerDelegate> delegate) = 0;
    /// Opens the network's authorisation page in a web authentication session over
    /// `viewController`; `redirectUrl` is the program's scheme name, `domain` what follows "://".
    virtual void requestAuth(const ThirdPartiesNetworksUser& user, std::int64_t clientId,
                             const std::string& redirectUrl, const std::string& domain,
                             std::weak_ptr<VexloApiUser::PresentationContextProviding> viewController,
                             ThirdPartiesAvalilableNetworks network) = 0;
    /// Takes the callback address of the pending authorisation (also one handed over by a second
    /// launch of the program).
    virtual void completeAuthentication(const std::string& url, const ThirdPartiesNetworksUser& user,
                                        ThirdPartiesAvalilableNetworks network) = 0;
    virtual void getStatus(const ThirdPartiesNetworksUser& user, ThirdPartiesAvalilableNetworks network) = 0;
    virtual void deauthenticate(const ThirdPartiesNetworksUser& user, ThirdPartiesAvalilableNetworks network) = 0;

protected:
    ThirdPartiesNetworksManagerProtocol() = default;
};

} // namespace RouteShareLib
