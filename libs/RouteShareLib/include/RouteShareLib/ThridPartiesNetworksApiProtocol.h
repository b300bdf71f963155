#pragma once

#include <memory>
#include <string>

#include "RouteShareLib/RouteShareLibExport.h"
#include "RouteShareLib/ThirdPartiesAvalilableNetworks.h"
#include "RouteShareLib/ThirdPartiesNetworkApiDelegate.h"
#include "RouteShareLib/ThirdPartiesNetworksUser.h"

namespace RouteShareLib {

/// The training service's links between a rider's account and external networks. Nothing is
/// returned; every outcome goes to the delegate. Thread contract: any thread.
class ROUTESHARELIB_EXPORT ThridPartiesNetworksApiProtocol {
public:
    virtual ~ThridPartiesNetworksApiProtocol() = default;

    /// Stored weakly, replacing the previous one.
    virtual void setDelegate(std::weak_ptr<ThirdPartiesNetworkApiDelegate> delegate) = 0;
    /// Links `network` with the authorisation code the rider obtained in the browser.
    virtual void connect(const std::string& baseUrl, const std::string& code, const ThirdPartiesNetworksUser& user,
                         ThirdPartiesAvalilableNetworks network) = 0;
    virtual void disconnect(const std::string& baseUrl, const ThirdPartiesNetworksUser& user,
                            ThirdPartiesAvalilableNetworks network) = 0;
    /// Whether `network` is among the user's linked networks.
    virtual void getStatus(const std::string& baseUrl, const ThirdPartiesNetworksUser& user,
                           ThirdPartiesAvalilableNetworks network) = 0;

protected:
    ThridPartiesNetworksApiProtocol() = default;
};

} // namespace RouteShareLib
