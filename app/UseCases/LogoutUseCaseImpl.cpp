#include "UseCases/LogoutUseCaseImpl.h"

#include <expected>
#include <optional>
#include <string>
#include <utility>

#include "Analytics/ManagerAnalytics.h"
#include "Domain/CacheService.h"
#include "Domain/UserService.h"
#include "Foundation/UserDefaults.h"
#include "UseCases/SessionContext.h"
#include "UseCases/UseCaseErrors.h"
#include "VexloApiUser/Error.h"
#include "VexloAuth/DoLogoutUserCase.h"
#include "VexloContainer/ManagerContainer.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"
#include "VexloKeychain/KeychainController.h"

namespace VexloUseCases {
namespace {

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
                                     std::shared_ptr<VexloKeychain::KeychainController> keychainController)
    : m_doLogoutUserCase(std::move(doLogoutUserCase)), m_managerContainer(&managerContainer),
      m_keychainController(std::move(keychainController)), m_appContext(&appContext)
{}

void LogoutUseCaseImpl::execute()
{
    // The server step reads the user name and tokens now, before the local steps clear them. Its
    // answer comes after the local reset: a refusal leaves the session open at the server, which
    // no later step can mend, so it is logged, not taken for a logout.
    if (m_doLogoutUserCase) {
        m_doLogoutUserCase->execute([](const std::optional<VexloApiUser::Error>& failure) {
            if (failure) {
                logFailure("The identity server's logout failed: " + failure->localizedDescription());
            }
        });
    }

    const auto userId = m_appContext->userId();
    if (auto shown = Foundation::UserDefaults::standard()->set("showConnect", true); !shown) {
        logFailure("The connection banner flag could not be stored.");
    }
    // Without waiting on the keychain (this runs on the UI thread); a later sign-in's save still
    // lands after these.
    m_keychainController->saveTokens("", "", nullptr);
    VexloDomain::UserService::setUserUUIDLogged(std::nullopt);

    const auto mainContext = m_managerContainer->mainObjectContext();
    const auto signedOut = mainContext ? mainContext->performAndWait([&] { return markSignedOut(*mainContext); })
                                       : std::expected<void, VexloContainer::Error>{};
    if (!signedOut) {
        logFailure(signedOut.error().message);
    }
    if (userId) {
        if (auto removed = m_managerContainer->removeActivitiesUploaded(VexloContainer::Uuid(userId->bytes()));
            !removed) {
            logFailure(removed.error().message);
        }
        if (auto cleaned = VexloDomain::CacheService::removeAllImages(); !cleaned) {
            logFailure(cleaned.error());
        }
    }
    VexloAnalytics::ManagerAnalytics::logout();
    m_appContext->resetSession();
}

} // namespace VexloUseCases
