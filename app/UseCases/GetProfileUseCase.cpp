/*
 * Fetches the rider's profile through the service, which is given the background context, then
 * looks the resulting record up again in the main context by its object ID. One execute returns
 * that pipeline as a publisher; the other subscribes to it and copies the record into the observed
 * `user`. The credentials are copied at construction, so repeated runs of one instance send the
 * same ones.
 */
#include "UseCases/GetProfileUseCase.h"

#include <utility>

#include "Dispatch/Scheduler.h"
#include "Domain/GetProfileService.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/SessionContext.h"
#include "VexloContainer/ManagerContainer.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"

namespace VexloUseCases {

using VexloDomain::ProfileError;
using UserPtr = std::shared_ptr<VexloContainer::User>;

std::shared_ptr<GetProfileUseCaseImpl>
GetProfileUseCaseImpl::make(SessionContext& appContext, std::shared_ptr<VexloDomain::GetProfileService> service,
                            Dispatch::Scheduler& main)
{
    auto username = appContext.username();
    auto accessToken = appContext.getAccesstoken();
    auto refreshToken = appContext.getRefreshToken();
    // The request takes all three values, so a session lacking one yields null, which the caller
    // has to check for.
    if (!username || !accessToken || !refreshToken) {
        return nullptr;
    }
    return std::make_shared<GetProfileUseCaseImpl>(
        std::move(*username), std::move(*accessToken), std::move(*refreshToken), std::move(service),
        appContext.backgroundContext(), appContext.managerContainer().mainObjectContext(), main);
}

GetProfileUseCaseImpl::GetProfileUseCaseImpl(std::string username, std::string accessToken, std::string refreshToken,
                                             std::shared_ptr<VexloDomain::GetProfileService> service,
                                             std::shared_ptr<VexloContainer::ObjectContext> context,
                                             std::shared_ptr<VexloContainer::ObjectContext> mainContext,
                                             Dispatch::Scheduler& main)
    : m_username(std::move(username)), m_accessToken(std::move(accessToken)), m_refreshToken(std::move(refreshToken)),
      m_service(std::move(service)), m_context(std::move(context)), m_mainContext(std::move(mainContext)), m_main(&main)
{}

Reactive::AnyPublisher<UserPtr, ProfileError> GetProfileUseCaseImpl::execute()
{
    // The pipeline captures this copy instead of `this`, so the lookup does not depend on the use
    // case still existing. receiveOn must stay ahead of tryMap, since it brings that lookup onto
    // the main scheduler.
    auto mainContext = m_mainContext;
    return m_service->profilePublisher(m_username, m_accessToken, m_refreshToken, m_context)
        .receiveOn(*m_main)
        .tryMap([mainContext](const UserPtr& stored) -> std::expected<UserPtr, ProfileError> {
            // The screens read the record on the main thread: hand on the main context's object.
            auto object = mainContext->existingObject(stored->objectID());
            if (!object) {
                return std::unexpected(ProfileError::fromStore(object.error()));
            }
            return std::static_pointer_cast<VexloContainer::User>(*object);
        });
}

void GetProfileUseCaseImpl::execute(std::optional<Reactive::AnyCancellable>& storingIn)
{
    // The caller's slot owns the subscription, so a strong reference here would keep the use case
    // alive for as long as the slot is filled. The object must be owned by a shared_ptr, as make
    // arranges, or this pointer is empty.
    std::weak_ptr<GetProfileUseCaseImpl> weak = weak_from_this();
    storingIn = execute().sink(
        [](const Reactive::Completion<ProfileError>&) {},
        Reactive::whileAlive(weak, [](GetProfileUseCaseImpl& self, const UserPtr& stored) { self.user = stored; }));
}

} // namespace VexloUseCases
