#pragma once

#include "RouteShareLib/RouteShareLibExport.h"
#include "RouteShareLib/ThirdPartiesAvalilableNetworks.h"
#include "RouteShareLib/ThridPartiesNetworksManagerError.h"

namespace RouteShareLib {

/// Receives the outcomes of `ThirdPartiesNetworksAPI`, held weakly. Thread contract: called on
/// the background queue the answer arrived on, one callback per request.
class ROUTESHARELIB_EXPORT ThirdPartiesNetworkApiDelegate {
public:
    virtual ~ThirdPartiesNetworkApiDelegate() = default;

    virtual void onConnectSuccess(ThirdPartiesAvalilableNetworks network) = 0;
    virtual void onConnectError(const ThridPartiesNetworksManagerError& error) = 0;
    virtual void onDisconnectSuccess(ThirdPartiesAvalilableNetworks network) = 0;
    virtual void onDisconnectError(const ThridPartiesNetworksManagerError& error) = 0;
    virtual void onGetStatus(bool connected) = 0;
    virtual void onGetStatusError(const ThridPartiesNetworksManagerError& error) = 0;

protected:
    ThirdPartiesNetworkApiDelegate() = default;
};

} // namespace RouteShareLib
