/*
 * Asks polkit over the system bus whether it knows an action and whether the owner is authorized
 * for it. knowsAction() is a single query. An OwnerCheck is one authorization: start() sends it,
 * the authority's reply or end() settles it, and finish() hands the outcome over once, whichever
 * comes first. An empty outcome means authorized.
 */
#include "Polkit.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include <sdbus-c++/sdbus-c++.h>

#include "SystemBus.h"

namespace VexloKeychain::detail::polkit {

namespace {

using Code = LocalAuthenticationError::Code;

constexpr const char* service = "org.freedesktop.PolicyKit1";
constexpr const char* authorityPath = "/org/freedesktop/PolicyKit1/Authority";
constexpr const char* authorityInterface = "org.freedesktop.PolicyKit1.Authority";
/// CheckAuthorization's flag: the authority may ask the rider through an agent.
constexpr std::uint32_t allowUserInteraction = 1;

using Details = std::map<std::string, std::string>;
using Subject = sdbus::Struct<std::string, std::map<std::string, sdbus::Variant>>;
using ActionDescription = sdbus::Struct<std::string, std::string, std::string, std::string, std::string, std::string,
                                        std::uint32_t, std::uint32_t, std::uint32_t, Details>;
using Result = sdbus::Struct<bool, bool, Details>;

/// What the authority's answer means for the rider.
std::optional<LocalAuthenticationError> outcomeOf(const Result& result)
{
    const bool authorized = std::get<0>(result);
    const bool challenge = std::get<1>(result);
    const auto& details = std::get<2>(result);
    // The order of the tests decides the outcome. An authorized result succeeds whatever else it
    // holds; (false, true) means no agent; (false, false) is a cancel if the details say
    // dismissed, and a failed authentication otherwise.
    if (authorized) {
        return std::nullopt;
    }
    // Interaction was allowed and still only a challenge came back: no agent could ask.
    if (challenge) {
        return LocalAuthenticationError{Code::biometryNotAvailable, "no authentication agent"};
    }
    if (const auto dismissed = details.find("polkit.dismissed");
        dismissed != details.end() && dismissed->second == "true") {
        return LocalAuthenticationError{Code::userCancel, "the agent's dialog was dismissed"};
    }
    return LocalAuthenticationError{Code::authenticationFailed, "not authorized"};
}

std::string nextCancellationId()
{
    // Each check gets its own id, "vexlo-1", then "vexlo-2", so cancelling one doesn't stop
    // another. The atomic counter keeps two threads from drawing the same number.
    static std::atomic<std::uint64_t> counter{0};
    return "vexlo-" + std::to_string(++counter);
}

} // namespace

void knowsAction(SystemBus& bus, const std::string& action, Dispatch::Duration limit, std::function<void(bool)> done)
{
    bus.call(
        service, authorityPath, authorityInterface, "EnumerateActions",
        [](sdbus::MethodCall& call) { call << std::string(); }, limit,
        [action, done](sdbus::MethodReply* reply, const sdbus::Error*) {
            // A failed call, an unreadable reply and a list without the action all give false, so
            // the caller can't tell them apart.
            if (reply == nullptr) {
                done(false);
                return;
            }
            std::vector<ActionDescription> actions;
            try {
                *reply >> actions;
            } catch (const sdbus::Error&) {
                done(false);
                return;
            }
            bool known = false;
            for (const auto& description : actions) {
                // The first field of a description is the action's id.
                known = known || std::get<0>(description) == action;
            }
            done(known);
        });
}

OwnerCheck::OwnerCheck(std::shared_ptr<SystemBus> bus, std::string action, Dispatch::Duration callLimit)
    : m_bus(std::move(bus)), m_action(std::move(action)), m_callLimit(callLimit), m_cancellationId(nextCancellationId())
{}

void OwnerCheck::start(Dispatch::Duration limit, Done done)
{
    // Set before the call goes out, because a filled m_done is also what marks the check as open
    // for end() and finish().
    m_done = std::move(done);
    // The connection's unique name identifies the subject, so the authority decides about the
    // process that owns this connection.
    const auto name = m_bus->uniqueName();
    m_bus->call(
        service, authorityPath, authorityInterface, "CheckAuthorization",
        [this, name](sdbus::MethodCall& call) {
            const Subject subject{std::string("system-bus-name"),
                                  std::map<std::string, sdbus::Variant>{{"name", sdbus::Variant(name)}}};
            call << subject << m_action << Details{} << allowUserInteraction << m_cancellationId;
        },
        limit,
        [self = shared_from_this()](sdbus::MethodReply* reply, const sdbus::Error* error) {
            if (reply == nullptr) {
                // The authority has already given up the check in this case, so finish() is
                // enough. Other errors go through end(), which also sends a cancellation.
                if (error->getName() == "org.freedesktop.PolicyKit1.Error.Cancelled") {
                    self->finish(LocalAuthenticationError{Code::userCancel, error->getMessage()});
                    return;
                }
                // The agent was not answered in time: the authority stops asking too.
                self->end(LocalAuthenticationError{Code::other, error->getName() + ": " + error->getMessage()});
                return;
            }
            Result result;
            try {
                *reply >> result;
            } catch (const sdbus::Error& malformed) {
                self->finish(LocalAuthenticationError{Code::other, malformed.getMessage()});
                return;
            }
            self->finish(outcomeOf(result));
        });
}

void OwnerCheck::end(LocalAuthenticationError outcome)
{
    // Empty before start() and after an outcome, when there is nothing to cancel.
    if (!m_done) {
        return;
    }
    // The id sent by start() picks the check to stop. This call's answer is ignored, as the
    // outcome is handed over right away; a late reply to CheckAuthorization then finds m_done
    // empty and changes nothing.
    m_bus->call(
        service, authorityPath, authorityInterface, "CancelCheckAuthorization",
        [id = m_cancellationId](sdbus::MethodCall& call) { call << id; }, m_callLimit,
        [](sdbus::MethodReply*, const sdbus::Error*) {});
    finish(std::move(outcome));
}

void OwnerCheck::finish(std::optional<LocalAuthenticationError> outcome)
{
    // Emptied before the callback runs, so a callback that leads back to end() or finish() isn't
    // called a second time.
    if (auto done = std::exchange(m_done, nullptr)) {
        done(std::move(outcome));
    }
}

} // namespace VexloKeychain::detail::polkit
