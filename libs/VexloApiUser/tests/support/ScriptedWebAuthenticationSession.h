#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Dispatch/Scheduler.h"
#include "VexloApiUser/WebAuthenticationSession.h"

namespace VexloApiUser::testing {

/// What a scripted rider does on the page: the address the browser ends on (handed back when
/// its scheme is the callback scheme), or an error such as closing the sheet.
struct ScriptedOutcome {
    std::optional<std::string> finalAddress;
    std::optional<WebAuthenticationSessionError> error;
};
using PageScript = std::function<ScriptedOutcome(const Foundation::Url& url)>;

/// A web authentication session whose page is a script. `start` runs the script one turn later
/// on the scheduler (the test's main queue) and completes there, exactly once; `cancel` before
/// that completes with `canceledLogin`. Records every session it made for inspection.
class ScriptedWebAuthenticationSession final : public WebAuthenticationSession {
public:
    ScriptedWebAuthenticationSession(Dispatch::Scheduler& scheduler, PageScript script, Foundation::Url url,
                                     std::string callbackScheme, CompletionHandler completion);

    void setPresentationContextProvider(std::weak_ptr<PresentationContextProviding> provider) override;
    void setPrefersEphemeralWebBrowserSession(bool ephemeral) override { m_state->ephemeral = ephemeral; }
    bool start() override;
    void cancel() override;

    struct State {
        Foundation::Url url;
        std::string callbackScheme;
        CompletionHandler completion;
        bool started = false;
        bool finished = false;
        bool ephemeral = false;
        bool hasPresentationContext = false;
    };
    [[nodiscard]] std::shared_ptr<const State> state() const { return m_state; }

    /// A factory over `scheduler` and `script`; `made` (if given) collects the sessions' states.
    static WebAuthenticationSessionFactory
    factory(Dispatch::Scheduler& scheduler, PageScript script,
            std::shared_ptr<std::vector<std::shared_ptr<const State>>> made = {});

private:
    static void finish(State& state, std::optional<Foundation::Url> callback,
                       std::optional<WebAuthenticationSessionError> error);

    Dispatch::Scheduler& m_scheduler;
    PageScript m_script;
    std::shared_ptr<State> m_state;
};

/// The rider closing the sheet.
ScriptedOutcome closedByRider();

} // namespace VexloApiUser::testing
