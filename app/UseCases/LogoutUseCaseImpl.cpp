#include "UseCases/LogoutUseCaseImpl.h"

#include <expected>
#include <string>
#include <utility>

#include "Analytics/ManagerAnalytics.h"
#include "Dispatch/Scheduler.h"
#include "Domain/CacheService.h"
#include "Domain/UserService.h"
#include "Foundation/UserDefaults.h"
#include "Reactive/Future.h"
#include "UseCases/SessionContext.h"
#include "UseCases/UseCaseErrors.h"
#include "VexloApiUser/Error.h"
#include "VexloAuth/DoLogoutUserCase.h"
#include "VexloContainer/ManagerContainer.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"

namespace VexloUseCases {
namespace {

using VexloDomain::LogoutOutcome;

constexpr const char* sourceFile = "UseCases/LogoutUseCase";
constexpr const char* function = "execute()";

void logFailure(const std::string& description)
{
    UseCaseErrors::log(UseCaseError{description}, sourceFile, function);
}

/// Every stored rider marked signed out, in the main context, saved.
std::expected<void, VexloContainer::Error> markSignedOut(VexloContainer::ObjectContext& context)
{
    auto users = context.fetch(VexloContainer::User::fetchRequest());
    if (!users) {
        return std::unexpected(users.error());
    }
    for (const auto& user : *users) {
        user->setLogged(false);
    }
    return context.hasChanges() ? context.save() : std::expected<void, VexloContainer::Error>{};
}

} // namespace

LogoutUseCaseImpl::LogoutUseCaseImpl(std::shared_ptr<VexloAuth::DoLogoutUserCase> doLogoutUserCase,
                                     VexloContainer::ManagerContainer& managerContainer, SessionContext& appContext,
                                     Dispatch::Scheduler& main)
    : m_doLogoutUserCase(std::move(doLogoutUserCase)), m_managerContainer(&managerContainer), m_appContext(&appContext),
      m_main(&main)
{}

void LogoutUseCaseImpl::execute()
{
    // The sign-out holds itself until it has ended: nothing here waits for it.
    (void)signOut();
}

Reactive::AnyPublisher<LogoutOutcome, Reactive::Never> LogoutUseCaseImpl::signOut()
{
    // One sign-out at a time: a second call while one runs hears how that one ends.
    if (m_running) {
        return *m_running;
    }
    using Outcome = Reactive::Future<LogoutOutcome, Reactive::Never>;
    Outcome running([self = shared_from_this()](const Outcome::Promise& promise) {
        // The rider's id, read before the sign-out clears it: the uploaded rides and pictures
        // removed are this rider's.
        const auto userId = self->m_appContext->userId();
        auto finish = [self, userId, promise](const VexloAuth::DoLogoutUserCase::Outcome& done) {
            // A refusal leaves the session open at the server, which no later step can mend: it
            // is logged, not taken for a failed sign-out.
            if (done.server) {
                logFailure("The identity server's logout failed: " + done.server->localizedDescription());
            }
            LogoutOutcome outcome;
            if (done.keychain) {
                outcome.keychainRefusal = done.keychain->errorDescription();
                logFailure("The keyring kept the rider's secrets: " + *outcome.keychainRefusal);
                self->m_appContext->showNotice("keychain_removal_refused_message");
            }
            self->m_appContext->keepUsernameForReLogin(done.keptForReLogin);
            self->signOutLocally(userId);
            self->m_running.reset();
            promise(outcome);
        };
        if (!self->m_doLogoutUserCase) {
            self->m_main->schedule([finish] { finish({}); });
            return;
        }
        // It reads the user name and tokens now, before anything clears them.
        self->m_doLogoutUserCase->execute(std::move(finish));
    });
    m_running = running;
    return running;
}

void LogoutUseCaseImpl::signOutLocally(const std::optional<Foundation::Uuid>& userId) const
{
    if (auto shown = Foundation::UserDefaults::standard()->set("showConnect", true); !shown) {
        logFailure("The connection banner flag could not be stored.");
    }
    VexloDomain::UserService::setUserUUIDLogged(std::nullopt);

    // A step of the local sign-out that fails ends it there, so no later step works on a store
    // that was not changed as the earlier ones meant.
    const auto mainContext = m_managerContainer->mainObjectContext();
    const auto signedOut = mainContext ? mainContext->performAndWait([&] { return markSignedOut(*mainContext); })
                                       : std::expected<void, VexloContainer::Error>{};
    if (!signedOut) {
        logFailure(signedOut.error().message);
        return;
    }
    if (userId) {
        if (auto removed = m_managerContainer->removeActivitiesUploaded(VexloContainer::Uuid(userId->bytes()));
            !removed) {
            logFailure(removed.error().message);
            return;
        }
        if (auto cleaned = VexloDomain::CacheService::removeAllImages(); !cleaned) {
            logFailure(cleaned.error());
            return;
        }
    }
    VexloAnalytics::ManagerAnalytics::logout();
    m_appContext->resetSession();
}

} // namespace VexloUseCases
