#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "Dispatch/Time.h"
#include "VexloKeychain/LocalAuthenticationContext.h"

namespace VexloKeychain::detail {

class SystemBus;

/// polkit's authority on the system bus: whether it knows the program's action, and the check
/// of that action for this process with the rider's interaction (the desktop's agent asks for
/// the account's password, as the action's `auth_self` default says).
/// Thread contract: the bus thread.
namespace polkit {

/// Whether the authority answers and lists `action` among its actions (false on any error).
void knowsAction(SystemBus& bus, const std::string& action, Dispatch::Duration limit, std::function<void(bool)> done);

/// One check of the action for this connection's bus name, with user interaction; `limit`
/// bounds the rider's answer to the agent. Ended from outside, the authority is told to cancel
/// the check.
class OwnerCheck : public std::enable_shared_from_this<OwnerCheck> {
public:
    using Done = std::function<void(std::optional<LocalAuthenticationError>)>;

    OwnerCheck(std::shared_ptr<SystemBus> bus, std::string action, Dispatch::Duration callLimit);
    void start(Dispatch::Duration limit, Done done);
    /// Ends the check from outside; nothing once it has ended.
    void end(LocalAuthenticationError outcome);

private:
    void finish(std::optional<LocalAuthenticationError> outcome);

    std::shared_ptr<SystemBus> m_bus;
    std::string m_action;
    Dispatch::Duration m_callLimit;
    std::string m_cancellationId;
    Done m_done;
};

} // namespace polkit
} // namespace VexloKeychain::detail
