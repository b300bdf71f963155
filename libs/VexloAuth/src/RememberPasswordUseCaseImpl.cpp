/*
 * Requests a password reminder for one user name and reports the result as an alert on the main
 * queue. While the request runs, the subscription's handler holds this object and the object holds
 * the subscription, so the caller may drop its own pointer right after execute. The completion
 * handler breaks that cycle.
 */
#include <utility>

#include "BundleIdentifier.h"
#include "Dispatch/DispatchQueue.h"
#include "LogCentral/Logger.h"
#include "VexloApiUser/ClientLoginUserType.h"
#include "VexloAuth/RememberPasswordUseCase.h"

namespace VexloAuth {

// The client is kept as a plain pointer, so it must outlive the request.
RememberPasswordUseCaseImpl::RememberPasswordUseCaseImpl(const VexloApiUser::ClientLoginUserType& client,
                                                         std::string username)
    : m_client(&client), m_username(std::move(username))
{}

void RememberPasswordUseCaseImpl::execute(std::function<void(LoginAlertsBuilder)> completition)
{
    // Throws std::bad_weak_ptr unless a shared_ptr already owns this object, so it cannot live on
    // the stack.
    auto self = shared_from_this();
    // Replacing the handle cancels an earlier request of this object.
    m_subscriber = m_client->rememberPassword(m_username)
                       .receiveOn(Dispatch::DispatchQueue::main())
                       .sink(
                           [self, completition](const Reactive::Completion<VexloApiUser::Error>& completion) {
                               // Only a failure raises an alert here. On success the value handler
                               // below has already reported rememberPasswordSent, and this branch
                               // just logs; raising it here too would show it twice.
                               if (completion.isFailure()) {
                                   if (completition) {
                                       completition(loginAlert(completion.error()));
                                   }
                                   LogCentral::Logger::error([&] { return completion.error().localizedDescription(); },
                                                             __FILE__, "execute(completition:)", bundleIdentifier);
                               } else {
                                   LogCentral::Logger::debug([] { return std::string("Remember password send"); },
                                                             __FILE__, "execute(completition:)", bundleIdentifier);
                               }
                               // Let go of the subscription (and of this use case) after this turn.
                               Dispatch::DispatchQueue::main().async([self] { self->m_subscriber.reset(); });
                           },
                           [completition](const Reactive::Void&) {
                               if (completition) {
                                   completition(LoginAlertsBuilder::Case::rememberPasswordSent);
                               }
                           });
}

} // namespace VexloAuth
