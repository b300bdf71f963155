/*
 * Downloads a user's profile, copies it into the stored user record and publishes that record, or
 * else an error or a sign-out. The request, the store work and the publishing run in three places:
 * the answer moves to the object context's queue for the record and then to the main scheduler for
 * this object's state. Each stage turns its own failure into one shared error type, so a single
 * completion handler decides what follows. Subscriptions are kept in a set that signing out
 * empties.
 */
#include "Domain/GetProfileService.h"

#include "Dispatch/Scheduler.h"
#include "Domain/LogoutUseCase.h"
#include "Domain/RecordConversion.h"
#include "Domain/UserCoreDataRepository.h"
#include "Domain/UserMapping.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"
#include "VexloApiUser/ClientProfileUserType.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"

namespace VexloDomain {

using VexloContainer::User;

namespace {
constexpr const char* getProfileFunction = "getProfile(username:accessToken:refreshToken:context:)";
}

GetProfileService::GetProfileService(std::shared_ptr<const VexloApiUser::ClientProfileUserType> client,
                                     std::shared_ptr<LogoutUseCase> logoutUseCase, Dispatch::Scheduler& main)
    : m_client(std::move(client)), m_logoutUseCase(std::move(logoutUseCase)), m_main(main)
{}

GetProfileService::~GetProfileService() = default;

// Builds the chain without touching this object's published state; its results arrive on the
// context's queue, so a subscriber that needs the main queue has to switch, as `getProfile` does.
Reactive::AnyPublisher<std::shared_ptr<User>, ProfileError>
GetProfileService::profilePublisher(const std::string& username, const std::string& accessToken,
                                    const std::optional<std::string>& refreshToken,
                                    const std::shared_ptr<VexloContainer::ObjectContext>& context) const
{
    return m_client->getUserProfile(username, accessToken, refreshToken)
        .mapError([](const VexloApiUser::Error& error) { return ProfileError::fromApi(error); })
        // The answer comes on the HTTP client's thread; the record belongs to the context's queue.
        .receiveOn(context->queue())
        .tryMap([context](const VexloApiUser::UserDTO& record) -> std::expected<std::shared_ptr<User>, ProfileError> {
            // Looks the record up by the uuid in the answer, not by the user name asked for, and
            // creates it if absent, so a repeated download updates the same user.
            auto user = UserCoreDataRepository::fetchOrCreateUser(RecordConversion::toStore(record.uuid), context);
            if (!user) {
                return std::unexpected(ProfileError::fromStore(user.error()));
            }
            // A record that cannot be copied ends the chain here, before the user is marked as
            // logged in and before anything is saved.
            if (auto copied = UserMapping::updateFromDTO(**user, record); !copied) {
                return std::unexpected(ProfileError::fromMapping(copied.error()));
            }
            (*user)->setLogged(true);
            // Saves only if the context has changes; otherwise the empty expected stands for
            // success, and an identical profile costs no write.
            if (auto saved = context->hasChanges() ? context->save() : std::expected<void, VexloContainer::Error>{};
                !saved) {
                return std::unexpected(ProfileError::fromStore(saved.error()));
            }
            return *user;
        });
}

void GetProfileService::getProfile(const std::string& username, const std::string& accessToken,
                                   const std::optional<std::string>& refreshToken,
                                   const std::shared_ptr<VexloContainer::ObjectContext>& context)
{
    // The subscription is stored in this object's own set, so a strong pointer in its handlers
    // would form a cycle and keep the service alive for as long as the subscription is held.
    std::weak_ptr<GetProfileService> weak = weak_from_this();
    profilePublisher(username, accessToken, refreshToken, context)
        .receiveOn(m_main)
        .sink(Reactive::whileAlive(weak,
                                   [](GetProfileService& self, const Reactive::Completion<ProfileError>& completion) {
                                       // Success needs nothing but a log line, since the value
                                       // handler has already published the user by the time the
                                       // stream completes.
                                       if (!completion.isFailure()) {
                                           LogCentral::Logger::debug("Finished getProfile", __FILE__,
                                                                     getProfileFunction,
                                                                     LogCentral::GenericLogIdentifier);
                                           return;
                                       }
                                       // Taken as a copy because signing out empties the set that
                                       // holds this very subscription, and the error is still
                                       // logged afterwards.
                                       const auto failure = completion.error();
                                       // Only a refused session signs out; a dropped connection must not.
                                       if (failure.isAuthenticationFailure()) {
                                           // A refused session leaves `error` unset: the sign-out
                                           // is the reaction, and the failure appears only in the
                                           // log.
                                           self.logout();
                                       } else {
                                           self.error = failure;
                                       }
                                       LogCentral::Logger::error([failure] { return failure.description(); }, __FILE__,
                                                                 getProfileFunction, LogCentral::GenericLogIdentifier);
                                   }),
              Reactive::whileAlive(weak,
                                   [](GetProfileService& self, const std::shared_ptr<User>& downloaded) {
                                       // Assigned before the notification, so an observer that
                                       // reads `user` while being notified gets the new record.
                                       self.user = downloaded;
                                       self.objectWillChange.send();
                                   }))
        .store(m_subscribers);
}

// Runs the sign-out first and then drops every subscription still held, so a profile requested
// under the old session is not published after it.
void GetProfileService::logout()
{
    m_logoutUseCase->execute();
    cancelSubscribers();
}

// Empties the set but leaves it usable: a later `getProfile` stores its subscription there again.
void GetProfileService::cancelSubscribers()
{
    m_subscribers.removeAll();
}

} // namespace VexloDomain
