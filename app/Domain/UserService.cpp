/*
 * Runs the signed-in rider's profile work by chaining the store, the user API and the session's
 * token renewal. An update saves the edits, uploads them, writes the answer into the same record
 * and reports on the main queue. Downloads and updates touch the same record, so a counter and a
 * flag keep them apart: an update cancels a running download and postpones one asked for
 * meanwhile. Sign-out is handed to the logout use case, which is also the way out when an update
 * or a token check finds credentials missing.
 */
#include "Domain/UserService.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "Dispatch/Scheduler.h"
#include "Domain/AuthenticationType.h"
#include "Domain/GetProfileService.h"
#include "Domain/LogoutUseCase.h"
#include "Domain/ObjectContextPublishers.h"
#include "Domain/TokenRefresher.h"
#include "Domain/UserMapping.h"
#include "Domain/UserUUIDLogged.h"
#include "Foundation/UserDefaults.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/Future.h"
#include "Reactive/WhileAlive.h"
#include "VexloApiUser/UserClient.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"
#include "VexloHttpFetcher/URLError.h"
#include "VexloKeychain/KeychainController.h"

namespace VexloDomain {

using VexloContainer::User;

namespace {

constexpr const char* updateFunction = "update(context:)";

ProfileError fromStore(const VexloContainer::Error& error)
{
    return ProfileError::fromStore(error);
}

} // namespace

// `m_user` is read from `m_dependencies` because the parameter has been moved from by then; this
// relies on `m_dependencies` being declared first. `setUser` later replaces only `m_user`. `main`
// is kept by reference and must outlive the service.
UserService::UserService(Dependencies dependencies, Dispatch::Scheduler& main,
                         std::shared_ptr<TokenRefresher> tokenRefresher)
    : m_dependencies(std::move(dependencies)), m_user(m_dependencies.user), m_main(main),
      m_tokenRefresher(std::move(tokenRefresher))
{}

UserService::~UserService()
{
    LogCentral::Logger::debug("Deinit UserService", __FILE__, "deinit", LogCentral::GenericLogIdentifier);
}

void UserService::logout()
{
    m_dependencies.logoutUseCase->execute();
}

Reactive::AnyPublisher<LogoutOutcome, Reactive::Never> UserService::signOut()
{
    return m_dependencies.logoutUseCase->signOut();
}

void UserService::getProfile()
{
    if (m_updating > 0) {
        // Asked for before the update's answer, the download could be served the record from
        // before it and land after it: it starts once the update ended.
        m_reloadAfterUpdate = true;
        return;
    }
    // Missing credentials end the call silently here, whereas `update` and `refreshTokenIfNeeded`
    // sign the rider out.
    const auto username = m_user ? m_user->username() : std::nullopt;
    const auto accessToken = m_dependencies.authentication->getAccesstoken();
    const auto refreshToken = m_dependencies.authentication->getRefreshToken();
    if (!username || !accessToken || !refreshToken) {
        return;
    }
    m_dependencies.getProfileService->getProfile(*username, *accessToken, refreshToken, m_dependencies.mainContext);
}

// Credentials are read once, at the start, and used for the whole upload. When one is missing,
// `completion` runs before this call returns, after the logout has been started, and nothing is
// saved or counted as an update.
void UserService::update(const std::shared_ptr<VexloContainer::ObjectContext>& context,
                         std::function<void(const std::expected<void, ProfileError>&)> completion)
{
    const auto username = m_user ? m_user->username() : std::nullopt;
    const auto accessToken = m_dependencies.authentication->getAccesstoken();
    const auto refreshToken = m_dependencies.authentication->getRefreshToken();
    if (!username || !accessToken || !refreshToken) {
        logout();
        if (completion) {
            completion(std::unexpected(ProfileError::missingCredentials()));
        }
        return;
    }
    // The chain works on its own copies, so a `setUser` during the upload does not send the answer
    // into another rider's record.
    auto user = m_user;
    auto client = m_dependencies.client;
    // A download under way holds the record from before the edits; landing now, it would write
    // it over them (and into the upload's body), landing later over the update's answer.
    if (m_dependencies.getProfileService) {
        m_dependencies.getProfileService->cancelSubscribers();
    }
    // Raised before the chain starts, so that a `getProfile` from here on is postponed.
    // `updateEnded` lowers it again when the chain completes, whether it succeeded or failed at
    // any stage.
    ++m_updating;
    // The subscription is stored in `m_subscribers`, so a strong reference in its callbacks would
    // make the service keep itself alive.
    const std::weak_ptr<UserService> weak = weak_from_this();
    // The edits are saved locally first: they stay when the upload fails.
    ObjectContextPublishers::saveObjectPublisher(context, user)
        .mapError(fromStore)
        // A late subscriber would get the saved record on its own thread; read it on the context's.
        .receiveOn(context->queue())
        .tryMap([](const std::shared_ptr<User>& saved) -> std::expected<nlohmann::json, ProfileError> {
            // The body is built from the saved record. If it cannot be mapped, the chain fails
            // before any request is sent, and the edits remain in the store.
            auto dictionary = userDictionary(*saved);
            if (!dictionary) {
                return std::unexpected(ProfileError::fromMapping(dictionary.error()));
            }
            return std::move(*dictionary);
        })
        .flatMap([client, username = *username, accessToken = *accessToken, refreshToken](const nlohmann::json& body) {
            return client->updateUser(username, accessToken, refreshToken, body)
                .mapError([](const VexloApiUser::Error& error) { return ProfileError::fromApi(error); });
        })
        .receiveOn(context->queue())
        .tryMap(
            [user, context](const VexloApiUser::UserDTO& answer) -> std::expected<std::shared_ptr<User>, ProfileError> {
                if (auto copied = UserMapping::updateFromDTO(*user, answer); !copied) {
                    return std::unexpected(ProfileError::fromMapping(copied.error()));
                }
                // With no pending changes the save is skipped and counts as a success.
                if (auto saved = context->hasChanges() ? context->save() : std::expected<void, VexloContainer::Error>{};
                    !saved) {
                    return std::unexpected(ProfileError::fromStore(saved.error()));
                }
                return user;
            })
        .receiveOn(m_main)
        .sink(
            [completion, weak](const Reactive::Completion<ProfileError>& end) {
                // Comes before `completion`, so a caller that asks for a reload from there no
                // longer finds this update counted and is not postponed by it.
                Reactive::whileAlive(weak, &UserService::updateEnded)(!end.isFailure());
                if (end.isFailure()) {
                    const auto failure = end.error();
                    LogCentral::Logger::error([failure] { return failure.description(); }, __FILE__, updateFunction,
                                              LogCentral::GenericLogIdentifier);
                    if (completion) {
                        completion(std::unexpected(failure));
                    }
                    return;
                }
                LogCentral::Logger::info("Success user updated", __FILE__, updateFunction,
                                         LogCentral::GenericLogIdentifier);
                if (completion) {
                    completion({});
                }
            },
            [](const std::shared_ptr<User>& updated) {
                LogCentral::Logger::info([updated] { return "User " + updated->uuid().uuidString(); }, __FILE__,
                                         updateFunction, LogCentral::GenericLogIdentifier);
            })
        .store(m_subscribers);
}

void UserService::updateEnded(bool succeeded)
{
    // After a failure the store keeps the rider's edits, which a download would write over.
    if (--m_updating == 0 && std::exchange(m_reloadAfterUpdate, false) && succeeded) {
        getProfile();
    }
}

// The values read here are only checked for presence; the refresher reads the stored tokens
// itself. The user name comes from the stored authentication, not from `m_user` as in `update`.
// Callers must handle the empty optional, which means that a logout was started and there is
// nothing to subscribe to.
std::optional<Reactive::AnyPublisher<Reactive::Void, ProfileError>> UserService::refreshTokenIfNeeded()
{
    const auto accessToken = m_dependencies.authentication->getAccesstoken();
    const auto username = m_dependencies.authentication->username();
    const auto refreshToken = m_dependencies.authentication->getRefreshToken();
    if (!accessToken || !username || !refreshToken || !m_tokenRefresher) {
        logout();
        return std::nullopt;
    }
    // The session's one renewal: its rule, its time limit and its sign-out on a refusal.
    return m_tokenRefresher->accessToken()
        .map([](const TokenRefresher::Token&) { return Reactive::Void{}; })
        .mapError([](const VexloHttpFetcher::Error& error) {
            // A timeout gets its own error kind so that callers can tell it apart; every other
            // failure, a refused refresh token included, goes through `fromApi`.
            const auto* transport = error.as<VexloHttpFetcher::URLError>();
            return transport && transport->code == VexloHttpFetcher::URLError::Code::timedOut
                       ? ProfileError::timedOut()
                       : ProfileError::fromApi(error);
        })
        .receiveOn(m_main);
}

std::expected<nlohmann::json, MappingError> UserService::userDictionary(const User& from)
{
    // Uses `toUserDTO` and not `UserMapping::update`, so the rider's stored roles are not part of
    // the upload.
    auto record = UserMapping::toUserDTO(from);
    if (!record) {
        return std::unexpected(std::move(record.error()));
    }
    return record->dictionaryRepresentation();
}

void UserService::saveAccessToken(VexloKeychain::KeychainController& keychainController, std::string_view token)
{
    keychainController.saveAccessToken(token);
}

Reactive::AnyPublisher<Reactive::Void, VexloKeychain::SecureStoreError>
UserService::saveTokens(std::shared_ptr<VexloKeychain::KeychainController> keychainController,
                        const VexloApiUser::LoginDataDTO& tokens)
{
    // Turns the keychain's callback into a publisher. The outer closure borrows the arguments by
    // reference, so it has to run before this function returns; the inner callback may come later
    // and therefore holds its own copy of `promise`.
    return Reactive::Future<Reactive::Void, VexloKeychain::SecureStoreError>([&](auto promise) {
        keychainController->saveTokens(tokens.accessToken, tokens.refreshToken,
                                       [promise](const std::expected<void, VexloKeychain::SecureStoreError>& saved) {
                                           if (saved) {
                                               promise(Reactive::Void{});
                                           } else {
                                               promise(std::unexpected(saved.error()));
                                           }
                                       });
    });
}

void UserService::saveRefreshToken(VexloKeychain::KeychainController& keychainController, std::string_view token)
{
    keychainController.saveRefreshToken(token);
}

void UserService::setUserUUIDLogged(const std::optional<Foundation::Uuid>& uuid)
{
    UserUUIDLogged(Foundation::UserDefaults::standard()).setWrappedValue(uuid);
}

} // namespace VexloDomain
