#pragma once

#include "RouteShareLib/RouteShareLibExport.h"
#include "RouteShareLib/ThirdPartiesAvalilableNetworks.h"
#include "RouteShareLib/ThridPartiesNetworksManagerError.h"

namespace RouteShareLib {

/// The program's receiver of linking outcomes, held weakly. Thread contract: called on the main
/// queue, one at a time (except `malformedRedirectUrl`, reported inside `requestAuth`).
class ROUTESHARELIB_EXPORT ThirdPartiesNetworksManagerDelegate {
public:
    virtual ~ThirdPartiesNetworksManagerDelegate() = default;

    virtual void onNetworkConnected(ThirdPartiesAvalilableNetworks network) = 0;
    virtual void onNetworkConnectError(const ThridPartiesNetworksManagerError& error) = 0;
    virtual void onNetworkDisconnected(ThirdPartiesAvalilableNetworks network) = 0;
    virtual void onNetworkDisconnectError(const ThridPartiesNetworksManagerError& error) = 0;
    virtual void onNetworkStatus(bool connected) = 0;
    virtual void onNetworkStatusError(const ThridPartiesNetworksManagerError& error) = 0;

protected:
    ThirdPartiesNetworksManagerDelegate() = default;
};

} // namespace RouteShareLib
