/*
 * Runs one sign-in and reports it through two callbacks, one for an alert and one for the loading
 * state. The login service checks and stores the session before its result arrives here, so only
 * the completion matters and the received value is ignored. While the sign-in runs, the
 * subscription holds the use case and the use case holds the subscription; the completion handler
 * breaks that cycle.
 */
#include <utility>

#include "BundleIdentifier.h"
#include "Dispatch/DispatchQueue.h"
#include "LogCentral/Logger.h"
#include "VexloAuth/DoLoginUseCase.h"

namespace VexloAuth {

DoLoginUseCaseImpl::DoLoginUseCaseImpl(std::shared_ptr<LoginServiceType> loginService, std::string username,
                                       std::string password, std::optional<Reactive::AnyCancellable> subscriber)
    : m_loginService(std::move(loginService)), m_username(std::move(username)), m_password(std::move(password)),
      m_subscriber(std::move(subscriber))
{}

// The object must be owned by a shared_ptr, otherwise shared_from_this() throws. Both callbacks
// may be empty. loading(true) runs before this method returns; on failure the alert comes first
// and loading(false) follows.
void DoLoginUseCaseImpl::execute(std::function<void(LoginAlertsBuilder)> typeOfAlert, std::function<void(bool)> loading)
{
    if (loading) {
        loading(true);
    }
    auto self = shared_from_this();
    m_subscriber =
        m_loginService->login(m_username, m_password)
            .receiveOn(Dispatch::DispatchQueue::main())
            .sink(
                [self, typeOfAlert, loading](const Reactive::Completion<VexloApiUser::Error>& completion) {
                    if (completion.isFailure()) {
                        LogCentral::Logger::error([&] { return completion.error().localizedDescription(); }, __FILE__,
                                                  "execute(typeOfAlert:loading:)", bundleIdentifier);
                        if (typeOfAlert) {
                            typeOfAlert(loginAlert(completion.error()));
                        }
                    }
                    if (loading) {
                        loading(false);
                    }
                    // Let go of the subscription (and of this use case) after this turn.
                    Dispatch::DispatchQueue::main().async([self] { self->m_subscriber.reset(); });
                },
                [](const VexloApiUser::LoginDataDTO&) {});
}

} // namespace VexloAuth
