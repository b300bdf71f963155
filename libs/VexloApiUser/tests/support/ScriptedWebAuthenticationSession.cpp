/*
 * Stands in for a browser sign-in by running a script on a scheduler. Both start and cancel only
 * queue work, and both end in finish, which lets the first result through to the completion
 * handler and drops later ones. The queued work shares the State with the session, so a result can
 * arrive after the session object is gone.
 */
#include "support/ScriptedWebAuthenticationSession.h"

#include <utility>

namespace VexloApiUser::testing {

ScriptedWebAuthenticationSession::ScriptedWebAuthenticationSession(Dispatch::Scheduler& scheduler, PageScript script,
                                                                   Foundation::Url url, std::string callbackScheme,
                                                                   CompletionHandler completion)
    : m_scheduler(scheduler), m_script(std::move(script)),
      m_state(std::make_shared<State>(State{std::move(url), std::move(callbackScheme), std::move(completion)}))
{}

void ScriptedWebAuthenticationSession::setPresentationContextProvider(
    std::weak_ptr<PresentationContextProviding> provider)
{
    // Only whether the provider was alive at this moment is recorded; the provider itself is not
    // kept.
    m_state->hasPresentationContext = !provider.expired();
}

bool ScriptedWebAuthenticationSession::start()
{
    // A session starts once: a second call returns false and queues nothing.
    if (m_state->started) {
        return false;
    }
    m_state->started = true;
    // Captures copies of the state pointer and the script instead of this, because the session may
    // be destroyed before the scheduler gets to the task.
    m_scheduler.schedule([state = m_state, script = m_script] {
        // A cancel that ran first has already completed the session, so the script must not run
        // and send its requests.
        if (state->finished) {
            return;
        }
        const auto outcome = script(state->url);
        if (outcome.error) {
            finish(*state, std::nullopt, outcome.error);
            return;
        }
        std::optional<Foundation::Url> address;
        if (outcome.finalAddress) {
            if (auto parsed = Foundation::Url::parse(*outcome.finalAddress)) {
                address = std::move(*parsed);
            }
        }
        if (!address || address->scheme() != state->callbackScheme) {
            finish(
                *state, std::nullopt,
                WebAuthenticationSessionError{WebAuthenticationSessionError::Code::failed, "The page did not return"});
            return;
        }
        finish(*state, std::move(*address), std::nullopt);
    });
    return true;
}

void ScriptedWebAuthenticationSession::cancel()
{
    m_scheduler.schedule([state = m_state] {
        finish(*state, std::nullopt,
               WebAuthenticationSessionError{WebAuthenticationSessionError::Code::canceledLogin,
                                             "The sign-in was cancelled"});
    });
}

void ScriptedWebAuthenticationSession::finish(State& state, std::optional<Foundation::Url> callback,
                                              std::optional<WebAuthenticationSessionError> error)
{
    if (state.finished) {
        return;
    }
    // Set before the handler is called, so a handler that leads back into finish cannot be
    // completed a second time.
    state.finished = true;
    state.completion(std::move(callback), std::move(error));
}

WebAuthenticationSessionFactory
ScriptedWebAuthenticationSession::factory(Dispatch::Scheduler& scheduler, PageScript script,
                                          std::shared_ptr<std::vector<std::shared_ptr<const State>>> made)
{
    // The scheduler is captured by reference and must outlive the factory and its sessions, while
    // the script is copied into each session.
    return [&scheduler, script = std::move(script), made](Foundation::Url url, std::string callbackScheme,
                                                          CompletionHandler completion) {
        auto session = std::make_unique<ScriptedWebAuthenticationSession>(
            scheduler, script, std::move(url), std::move(callbackScheme), std::move(completion));
        if (made) {
            made->push_back(session->state());
        }
        return session;
    };
}

ScriptedOutcome closedByRider()
{
    return {std::nullopt, WebAuthenticationSessionError{WebAuthenticationSessionError::Code::canceledLogin,
                                                        "The sign-in was cancelled"}};
}

} // namespace VexloApiUser::testing
