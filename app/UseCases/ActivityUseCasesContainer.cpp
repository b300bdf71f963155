/*
 * Builds the use cases for one rider's activities from the collaborators handed to the
 * constructor. Some use cases are assembled from others through the container's own getters, so a
 * change to the single upload or the local deletion also reaches the use cases built on it. Rider
 * values are read when a getter is called, through the rider's own object context if there is one,
 * and passed on as plain values. Two use cases receive the container itself, so that container has
 * to be owned by a shared pointer before they are asked for.
 */
#include "UseCases/ActivityUseCasesContainer.h"

#include <utility>

#include "Domain/AuthenticationType.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"

namespace VexloUseCases {

// Only stores its arguments: no token or rider value is read here, so a null `user` passes and is
// dealt with in the getters that read it.
ActivityUseCasesContainerImpl::ActivityUseCasesContainerImpl(
    std::shared_ptr<VexloContainer::User> user, const VexloHttpFetcher::Client& client,
    std::shared_ptr<VexloContainer::ObjectContext> context, std::shared_ptr<VexloContainer::ObjectContext> mainContext,
    ManagerStates& managerStates, const VexloDomain::AuthenticationType& authentication,
    std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> activityApiProvider,
    std::shared_ptr<VexloContainer::ActivityCoreDataProvider> activityCoreDataProvider, Dispatch::Scheduler& main)
    : m_user(std::move(user)), m_context(std::move(context)), m_mainContext(std::move(mainContext)), m_client(&client),
      m_managerStates(&managerStates), m_authentication(&authentication),
      m_activityCoreDataProvider(std::move(activityCoreDataProvider)),
      m_activityApiProvider(std::move(activityApiProvider)), m_main(&main)
{}

VexloContainer::Uuid ActivityUseCasesContainerImpl::userUuid() const
{
    // The rider's own context, which need not be `m_context` or `m_mainContext`.
    const auto context = m_user ? m_user->managedObjectContext() : nullptr;
    if (!context) {
        // Two cases end here: a rider without a context is read directly, and no rider at all
        // gives a default-constructed identifier, not an error.
        return m_user ? m_user->uuid() : VexloContainer::Uuid{};
    }
    // The call hands back the lambda's result, so the lambda has finished by then and capturing
    // `this` is enough.
    return context->performAndWait([this] { return m_user->uuid(); });
}

ManagerStates& ActivityUseCasesContainerImpl::getManagerStates()
{
    return *m_managerStates;
}

std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> ActivityUseCasesContainerImpl::getActivityApiProvider()
{
    return m_activityApiProvider;
}

std::shared_ptr<VexloContainer::ActivityCoreDataProvider> ActivityUseCasesContainerImpl::getActivityCoreDataProvider()
{
    return m_activityCoreDataProvider;
}

std::shared_ptr<UploadActivityUseCase> ActivityUseCasesContainerImpl::getUploadActivityUseCase()
{
    return std::make_shared<UploadActivityUseCaseImpl>(m_activityApiProvider, *m_managerStates, *m_main);
}

std::shared_ptr<DeleteActivityUseCase> ActivityUseCasesContainerImpl::getDeleteActivityUseCase()
{
    // Two contexts are in play: this use case gets the main one, while the local deletion nested
    // in it is built over `m_context`.
    return std::make_shared<DeleteActivityUseCaseImpl>(m_mainContext, m_activityApiProvider,
                                                       getDeleteLocalActivityUseCase(), *m_managerStates, *m_main);
}

std::shared_ptr<DeleteActivitiesUseCase> ActivityUseCasesContainerImpl::getDeleteActivitiesUseCase()
{
    return std::make_shared<DeleteActivitiesUseCaseImpl>(m_mainContext, m_activityApiProvider,
                                                         m_activityCoreDataProvider, *m_managerStates, *m_main);
}

std::shared_ptr<UploadActivitiesUseCase> ActivityUseCasesContainerImpl::getUploadActivitiesUseCase()
{
    // The batch gets no API provider or scheduler of its own; both reach it inside the single
    // upload.
    return std::make_shared<UploadActivitiesUseCaseImpl>(getUploadActivityUseCase(), *m_managerStates);
}

std::shared_ptr<GetActivityUseCase> ActivityUseCasesContainerImpl::getGetActivityUseCase(const Foundation::Url& url)
{
    return std::make_shared<GetActivityUseCaseImpl>(url, m_activityApiProvider, *m_managerStates, *m_main);
}

std::shared_ptr<CreateLocalActivityUseCase> ActivityUseCasesContainerImpl::getCreateLocalActivityUseCase(
    const std::shared_ptr<VexloContainer::MediaItem>& mediaItem, VexloConnDevice::DeviceManager& deviceManager)
{
    return std::make_shared<CreateLocalActivityUseCaseImpl>(mediaItem, m_user, deviceManager);
}

std::shared_ptr<DeleteLocalActivityUseCase> ActivityUseCasesContainerImpl::getDeleteLocalActivityUseCase()
{
    return std::make_shared<DeleteLocalActivityUseCaseImpl>(m_activityCoreDataProvider, *m_managerStates, m_context,
                                                            *m_main);
}

std::shared_ptr<DeleteLocalActivitiesUseCase> ActivityUseCasesContainerImpl::getDeleteLocalActivitiesUseCase()
{
    return std::make_shared<DeleteLocalActivitiesUseCaseImpl>(m_activityCoreDataProvider);
}

std::shared_ptr<RemoveActivitiesUpdatedFromLocalStorageUseCase>
ActivityUseCasesContainerImpl::getRemoveActivitiesUpdatedUseCase()
{
    // The identifier is fixed at this call. The container goes in as a plain reference, which by
    // itself does not extend its life.
    return std::make_shared<RemoveActivitiesUpdatedFromLocalStorageUseCaseImpl>(
        m_activityCoreDataProvider, userUuid(), *this, *m_managerStates, m_context, *m_main);
}

std::shared_ptr<UploadActivitiesNotUpdatedUseCase> ActivityUseCasesContainerImpl::getUploadActivitiesNotUpdatedUseCase()
{
    // Passes shared ownership of the container, unlike the getter above. `shared_from_this` throws
    // `std::bad_weak_ptr` if no shared pointer owns the container.
    return std::make_shared<UploadActivitiesNotUpdatedUseCaseImpl>(userUuid(), shared_from_this(), *m_main);
}

std::shared_ptr<GetLastActivities> ActivityUseCasesContainerImpl::getGetLastActivitiesUseCase()
{
    // The tokens are checked first, so a session lacking either returns without waiting on the
    // rider's context.
    auto accessToken = m_authentication->getAccesstoken();
    if (!accessToken) {
        return nullptr;
    }
    auto refreshToken = m_authentication->getRefreshToken();
    if (!refreshToken) {
        return nullptr;
    }
    const auto context = m_user ? m_user->managedObjectContext() : nullptr;
    // Unlike `userUuid`, a rider without a context is not read directly: it counts as having no
    // user name, and the result is null.
    auto username = context ? context->performAndWait([this] { return m_user->username(); }) : std::nullopt;
    if (!username) {
        // Without a user name there is no history to ask for.
        return nullptr;
    }
    // The locals are moved because nothing here uses them again; the next call asks for the tokens
    // and the name anew.
    return std::make_shared<GetLastActivitiesImpl>(*m_client, *m_managerStates, std::move(*username),
                                                   std::move(*accessToken), std::move(*refreshToken));
}

std::shared_ptr<PrepareActivityToUploadUseCase> ActivityUseCasesContainerImpl::getPrepareActivityToUploadUseCase(
    const std::shared_ptr<VexloContainer::Activity>& activity)
{
    return std::make_shared<PrepareActivityToUploadUseCaseImpl>(activity);
}

} // namespace VexloUseCases
