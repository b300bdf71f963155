/*
 * Turns the stored user record into a JSON body, saves pending edits, sends the body with the
 * session's credentials, then copies the answer into the record and saves again. Work on the
 * record stays on its context's queue, through `performAndWait` before the request and `receiveOn`
 * after it; the result then moves to the main scheduler. Failures before the request come back as
 * the outer error, later ones through the publisher, each as a `ProfileError`.
 */
#include "UseCases/UpdateProfileUser.h"

#include <utility>

#include <nlohmann/json.hpp>

#include "Dispatch/Scheduler.h"
#include "Domain/UserMapping.h"
#include "Domain/UserService.h"
#include "UseCases/SessionContext.h"
#include "VexloApiUser/UserClient.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"

namespace VexloUseCases {

using VexloDomain::ProfileError;
using UserPtr = std::shared_ptr<VexloContainer::User>;

std::shared_ptr<UpdateProfileUserImpl> UpdateProfileUserImpl::make(SessionContext& appContext, UserPtr user,
                                                                   Dispatch::Scheduler& main)
{
    auto username = appContext.username();
    auto accessToken = appContext.getAccesstoken();
    auto refreshToken = appContext.getRefreshToken();
    if (!username || !accessToken || !refreshToken) {
        return nullptr;
    }
    return std::make_shared<UpdateProfileUserImpl>(std::move(user), std::move(*username), std::move(*accessToken),
                                                   std::move(*refreshToken), appContext.userClient(),
                                                   appContext.backgroundContext(), main);
}

UpdateProfileUserImpl::UpdateProfileUserImpl(UserPtr user, std::string username, std::string accessToken,
                                             std::string refreshToken,
                                             std::shared_ptr<const VexloApiUser::UserClient> client,
                                             std::shared_ptr<VexloContainer::ObjectContext> context,
                                             Dispatch::Scheduler& main)
    : m_user(std::move(user)), m_username(std::move(username)), m_accessToken(std::move(accessToken)),
      m_refreshToken(std::move(refreshToken)), m_client(std::move(client)), m_context(std::move(context)), m_main(&main)
{}

std::expected<Reactive::AnyPublisher<UserPtr, ProfileError>, ProfileError> UpdateProfileUserImpl::execute()
{
    auto context = m_user->managedObjectContext();
    if (!context) {
        context = m_context;
    }
    // The body is read on the record's queue; a record that cannot be sent is refused before
    // anything is saved or sent.
    std::expected<nlohmann::json, ProfileError> body = std::unexpected(ProfileError::missingCredentials());
    // A default `std::expected<void>` holds success, so when the mapping fails and the lambda
    // returns early, only `body` carries an error.
    std::expected<void, VexloContainer::Error> firstSave;
    // The call blocks until the lambda has run, which is why it can capture the locals by
    // reference and why the checks below can read them.
    context->performAndWait([&] {
        auto dictionary = VexloDomain::UserService::userDictionary(*m_user);
        if (!dictionary) {
            body = std::unexpected(ProfileError::fromMapping(dictionary.error()));
            return;
        }
        body = std::move(*dictionary);
        // Saved before the request: the edits stay in the store whatever the service answers.
        firstSave = context->hasChanges() ? context->save() : std::expected<void, VexloContainer::Error>{};
    });
    if (!body) {
        return std::unexpected(body.error());
    }
    if (!firstSave) {
        return std::unexpected(ProfileError::fromStore(firstSave.error()));
    }
    // The chain holds its own pointer to the record, so a `setUser()` call during the request does
    // not change which record receives the answer.
    auto user = m_user;
    return m_client->updateUser(m_username, m_accessToken, m_refreshToken, *body)
        .mapError([](const VexloApiUser::Error& error) { return ProfileError::fromApi(error); })
        .receiveOn(context->queue())
        .tryMap([user, context](const VexloApiUser::UserDTO& answer) -> std::expected<UserPtr, ProfileError> {
            if (auto copied = VexloDomain::UserMapping::updateFromDTO(*user, answer); !copied) {
                return std::unexpected(ProfileError::fromMapping(copied.error()));
            }
            // The copy above must come first, as it makes the changes to be saved. When the
            // context has none, the default value counts as a successful save and the record is
            // still delivered.
            if (auto saved = context->hasChanges() ? context->save() : std::expected<void, VexloContainer::Error>{};
                !saved) {
                return std::unexpected(ProfileError::fromStore(saved.error()));
            }
            return user;
        })
        .receiveOn(*m_main);
}

} // namespace VexloUseCases
