#pragma once

#include <chrono>
#include <functional>
#include <memory>

#include "Containers/StartUpStep.h"
#include "Domain/LogoutUseCase.h"
#include "Reactive/CancellableSet.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloContainers {
class AppContainer;
}

namespace VexloShell {

/// The signed-in rider's start-up: the tokens made usable (refreshed when expired), then one
/// chain of profile download, instructors download and removal of the rider's uploaded
/// activities from the local store, each step after the one before, within 20 s. Success calls
/// the completion. Only a failure that ends the session (`StartUpError::authentication`: refused
/// tokens, a refused refresh, missing tokens) signs the rider out; any other (no network, a
/// service error, an answer that cannot be read, a time limit that passes) is only reported, and
/// the rider stays signed in for a retry. Every failure reaches the failure handler; nothing
/// waits forever.
/// Thread contract: made and run on the main thread; handlers run there. Make it with
/// make_shared; it does not keep the rider's container alive.
class StartAppUseCase : public std::enable_shared_from_this<StartAppUseCase> {
public:
    using Completion = std::function<void()>;
    using Failure = std::function<void(const VexloContainers::StartUpError&)>;

    /// Time limit of the token step and, separately, of the chain.
    static constexpr std::chrono::seconds timeLimit{20};

    /// Takes the refresh-token use case now; `main` (null: the main queue) delivers the outcomes.
    explicit StartAppUseCase(const std::shared_ptr<VexloContainers::AppContainer>& appContainer,
                             Dispatch::Scheduler* main = nullptr);
    ~StartAppUseCase();
    StartAppUseCase(const StartAppUseCase&) = delete;
    StartAppUseCase& operator=(const StartAppUseCase&) = delete;

    /// Starts the start-up and returns at once. `completion` runs at most once, on success;
    /// `failure` at most once, with why it failed (after the sign-out, when there is one).
    void execute(Completion completion, Failure failure = {});
    /// The token step; `completion` runs when the tokens are usable.
    void refreshToken(Completion completion);
    /// The chain; `completion` runs when it has delivered its value.
    void executePostProcess(Completion completion);
    /// Signs the rider out through the session's logout use case.
    void logoutAfterFailure();

    /// The subscriptions of the running steps; the shell cancels them once it is done.
    [[nodiscard]] Reactive::CancellableSet& subscribers() { return m_subscribers; }

private:
    void fail(const VexloContainers::StartUpError& error, const char* function);

    std::weak_ptr<VexloContainers::AppContainer> m_appContainer;
    Dispatch::Scheduler* m_main;
    Reactive::CancellableSet m_subscribers;
    std::shared_ptr<VexloDomain::LogoutUseCase> m_logoutUseCase;
    std::shared_ptr<VexloContainers::StartUpStep> m_refreshTokenUseCase;
    Failure m_failure;
};

} // namespace VexloShell
