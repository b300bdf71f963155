/*
 * Signs the user out on the server if possible and then always resets the local session, whatever
 * the server answered. The state of one sign-out lives in a shared Pending, so the local reset can
 * finish after the use case is gone. A server answer, a timeout, a missing server request and the
 * destructor all lead to Pending::end, which acts once. The caller receives the server error and
 * the keychain error together, and the announcement follows.
 */
#include <memory>
#include <utility>

#include "Dispatch/DispatchQueue.h"
#include "VexloAuth/DoLogoutUserCase.h"
#include "VexloHttpFetcher/URLError.h"

namespace VexloAuth {

using VexloApiUser::Error;

// One sign-out in flight: shared with its handlers, which do not hold the use case.
struct DoLogoutUserCaseImpl::Pending : std::enable_shared_from_this<Pending> {
    std::shared_ptr<LogoutService> service;
    Completion completion;
    bool ended = false;

    void end(std::optional<Error> server)
    {
        if (ended) {
            return;
        }
        // Set before the reset starts, so a second call during the reset returns at once.
        ended = true;
        service->resetLocalSession([self = shared_from_this(), server = std::move(server)](
                                       std::optional<VexloKeychain::SecureStoreError> keychain, bool kept) {
            // Taking the completion out before calling it ensures that it runs at most once and
            // that what it captured is released afterwards.
            if (auto done = std::exchange(self->completion, nullptr)) {
                done(Outcome{server, std::move(keychain), kept});
            }
            // Last: whoever follows the sign-out finds every step of it done.
            self->service->announce();
        });
    }
};

DoLogoutUserCaseImpl::DoLogoutUserCaseImpl(std::shared_ptr<LogoutService> logoutService)
    : m_logoutService(std::move(logoutService))
{}

DoLogoutUserCaseImpl::~DoLogoutUserCaseImpl()
{
    // Cancelled first, so that a server answer cannot arrive while the sign-out is being ended
    // below.
    m_subscriber.reset();
    if (m_pending && !m_pending->ended) {
        // Dropped before the server answered: the rider is signed out here all the same.
        m_pending->completion = {};
        m_pending->end(std::nullopt);
    }
}

void DoLogoutUserCaseImpl::execute()
{
    execute(Completion{});
}

void DoLogoutUserCaseImpl::execute(Completion completition)
{
    m_subscriber.reset();
    auto pending = std::make_shared<Pending>();
    pending->service = m_logoutService;
    pending->completion = std::move(completition);
    m_pending = pending;
    auto server = m_logoutService->serverLogout();
    if (!server) {
        // Queued instead of called directly, so the completion does not run inside execute(). If
        // the use case is destroyed before this turn, its destructor ends the sign-out first and
        // the queued call finds ended set.
        Dispatch::DispatchQueue::main().async([pending] { pending->end(std::nullopt); });
        return;
    }
    m_subscriber =
        server
            ->timeout(timeoutInterval, Dispatch::DispatchQueue::main(),
                      [] {
                          return Error(VexloHttpFetcher::URLError{VexloHttpFetcher::URLError::Code::timedOut,
                                                                  "no answer from the identity server's logout",
                                                                  {}});
                      })
            .sink(
                [pending](const Reactive::Completion<Error>& outcome) {
                    // A failed or late server answer still ends the session here; the error is
                    // only passed on in the outcome.
                    pending->end(outcome.isFailure() ? std::optional<Error>(outcome.error()) : std::nullopt);
                },
                [](const Reactive::Void&) {});
}

} // namespace VexloAuth
