#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "RouteShareLib/RequestSender.h"
#include "RouteShareLib/RouteShareLibExport.h"
#include "RouteShareLib/ThridPartiesNetworksApiProtocol.h"

namespace RouteShareLib {

/// Lists, links and unlinks a rider's external networks through `RequestSender` and reads each
/// answer for the delegate. A refused status request reports the server's message; so does a
/// refused link or unlink. A pending request keeps what it reports to alive, never the delegate.
/// Thread contract: any thread; the delegate is called on the sender's background queue.
class ROUTESHARELIB_EXPORT ThirdPartiesNetworksAPI final : public ThridPartiesNetworksApiProtocol {
public:
    explicit ThirdPartiesNetworksAPI(std::shared_ptr<const RequestSender> requestSender);

    void setDelegate(std::weak_ptr<ThirdPartiesNetworkApiDelegate> delegate) override;
    void connect(const std::string& baseUrl, const std::string& code, const ThirdPartiesNetworksUser& user,
                 ThirdPartiesAvalilableNetworks network) override;
    void disconnect(const std::string& baseUrl, const ThirdPartiesNetworksUser& user,
                    ThirdPartiesAvalilableNetworks network) override;
    void getStatus(const std::string& baseUrl, const ThirdPartiesNetworksUser& user,
                   ThirdPartiesAvalilableNetworks network) override;

    [[nodiscard]] const std::shared_ptr<const RequestSender>& requestSender() const noexcept { return m_requestSender; }

    struct DelegateSlot;

private:
    std::shared_ptr<const RequestSender> m_requestSender;
    std::shared_ptr<DelegateSlot> m_delegate;
};

} // namespace RouteShareLib
