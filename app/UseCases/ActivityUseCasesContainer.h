#pragma once

#include <memory>

#include "Foundation/Url.h"
#include "UseCases/CreateLocalActivityUseCase.h"
#include "UseCases/DeleteActivitiesUseCase.h"
#include "UseCases/DeleteActivityUseCase.h"
#include "UseCases/DeleteLocalActivitiesUseCase.h"
#include "UseCases/DeleteLocalActivityUseCase.h"
#include "UseCases/GetActivityUseCase.h"
#include "UseCases/GetLastActivities.h"
#include "UseCases/ManagerStates.h"
#include "UseCases/PrepareActivityToUploadUseCase.h"
#include "UseCases/RemoveActivitiesUpdatedFromLocalStorageUseCase.h"
#include "UseCases/UploadActivitiesNotUpdatedUseCase.h"
#include "UseCases/UploadActivitiesUseCase.h"
#include "UseCases/UploadActivityUseCase.h"
#include "VexloContainer/ActivityCoreDataProvider.h"
#include "VexloDezedozApi/ActivityApiProvider.h"

namespace Dispatch {
class Scheduler;
} // namespace Dispatch
namespace VexloConnDevice {
class DeviceManager;
} // namespace VexloConnDevice
namespace VexloContainer {
class MediaItem;
class ObjectContext;
class User;
} // namespace VexloContainer
namespace VexloDomain {
class AuthenticationType;
} // namespace VexloDomain
namespace VexloHttpFetcher {
class Client;
} // namespace VexloHttpFetcher

namespace VexloUseCases {

/// Makes every use case that works on the signed-in rider's activities. The first three
/// requirements give the stored collaborators; every other one builds a new use case on each
/// call, over the one REST provider and the one store provider.
/// Thread contract: the main thread.
class ActivityUseCasesContainer {
public:
    virtual ~ActivityUseCasesContainer() = default;

    [[nodiscard]] virtual ManagerStates& getManagerStates() = 0;
    [[nodiscard]] virtual std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> getActivityApiProvider() = 0;
    [[nodiscard]] virtual std::shared_ptr<VexloContainer::ActivityCoreDataProvider> getActivityCoreDataProvider() = 0;
    [[nodiscard]] virtual std::shared_ptr<UploadActivityUseCase> getUploadActivityUseCase() = 0;
    /// Carries its own new local deletion (on the background context).
    [[nodiscard]] virtual std::shared_ptr<DeleteActivityUseCase> getDeleteActivityUseCase() = 0;
    /// Works on the main object context.
    [[nodiscard]] virtual std::shared_ptr<DeleteActivitiesUseCase> getDeleteActivitiesUseCase() = 0;
    [[nodiscard]] virtual std::shared_ptr<UploadActivitiesUseCase> getUploadActivitiesUseCase() = 0;
    [[nodiscard]] virtual std::shared_ptr<GetActivityUseCase> getGetActivityUseCase(const Foundation::Url& url) = 0;
    /// `mediaItem` must live in the context the use case will be run with.
    [[nodiscard]] virtual std::shared_ptr<CreateLocalActivityUseCase>
    getCreateLocalActivityUseCase(const std::shared_ptr<VexloContainer::MediaItem>& mediaItem,
                                  VexloConnDevice::DeviceManager& deviceManager) = 0;
    /// Works on the background context.
    [[nodiscard]] virtual std::shared_ptr<DeleteLocalActivityUseCase> getDeleteLocalActivityUseCase() = 0;
    [[nodiscard]] virtual std::shared_ptr<DeleteLocalActivitiesUseCase> getDeleteLocalActivitiesUseCase() = 0;
    [[nodiscard]] virtual std::shared_ptr<RemoveActivitiesUpdatedFromLocalStorageUseCase>
    getRemoveActivitiesUpdatedUseCase() = 0;
    [[nodiscard]] virtual std::shared_ptr<UploadActivitiesNotUpdatedUseCase> getUploadActivitiesNotUpdatedUseCase() = 0;
    /// Null when the session lacks an access token, a refresh token or the rider a user name.
    [[nodiscard]] virtual std::shared_ptr<GetLastActivities> getGetLastActivitiesUseCase() = 0;
    [[nodiscard]] virtual std::shared_ptr<PrepareActivityToUploadUseCase>
    getPrepareActivityToUploadUseCase(const std::shared_ptr<VexloContainer::Activity>& activity) = 0;
};

class ActivityUseCasesContainerImpl final : public ActivityUseCasesContainer,
                                            public std::enable_shared_from_this<ActivityUseCasesContainerImpl> {
public:
    /// `client`, `managerStates`, `authentication` and `main` (the scheduler the use cases hand
    /// their results to) are not kept alive: they must outlive the container and every use case
    /// it made (the application context owns them).
    ActivityUseCasesContainerImpl(std::shared_ptr<VexloContainer::User> user, const VexloHttpFetcher::Client& client,
                                  std::shared_ptr<VexloContainer::ObjectContext> context,
                                  std::shared_ptr<VexloContainer::ObjectContext> mainContext,
                                  ManagerStates& managerStates, const VexloDomain::AuthenticationType& authentication,
                                  std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> activityApiProvider,
                                  std::shared_ptr<VexloContainer::ActivityCoreDataProvider> activityCoreDataProvider,
                                  Dispatch::Scheduler& main);

    [[nodiscard]] ManagerStates& getManagerStates() override;
    [[nodiscard]] std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> getActivityApiProvider() override;
    [[nodiscard]] std::shared_ptr<VexloContainer::ActivityCoreDataProvider> getActivityCoreDataProvider() override;
    [[nodiscard]] std::shared_ptr<UploadActivityUseCase> getUploadActivityUseCase() override;
    [[nodiscard]] std::shared_ptr<DeleteActivityUseCase> getDeleteActivityUseCase() override;
    [[nodiscard]] std::shared_ptr<DeleteActivitiesUseCase> getDeleteActivitiesUseCase() override;
    [[nodiscard]] std::shared_ptr<UploadActivitiesUseCase> getUploadActivitiesUseCase() override;
    [[nodiscard]] std::shared_ptr<GetActivityUseCase> getGetActivityUseCase(const Foundation::Url& url) override;
    [[nodiscard]] std::shared_ptr<CreateLocalActivityUseCase>
    getCreateLocalActivityUseCase(const std::shared_ptr<VexloContainer::MediaItem>& mediaItem,
                                  VexloConnDevice::DeviceManager& deviceManager) override;
    [[nodiscard]] std::shared_ptr<DeleteLocalActivityUseCase> getDeleteLocalActivityUseCase() override;
    [[nodiscard]] std::shared_ptr<DeleteLocalActivitiesUseCase> getDeleteLocalActivitiesUseCase() override;
    [[nodiscard]] std::shared_ptr<RemoveActivitiesUpdatedFromLocalStorageUseCase>
    getRemoveActivitiesUpdatedUseCase() override;
    [[nodiscard]] std::shared_ptr<UploadActivitiesNotUpdatedUseCase> getUploadActivitiesNotUpdatedUseCase() override;
    [[nodiscard]] std::shared_ptr<GetLastActivities> getGetLastActivitiesUseCase() override;
    [[nodiscard]] std::shared_ptr<PrepareActivityToUploadUseCase>
    getPrepareActivityToUploadUseCase(const std::shared_ptr<VexloContainer::Activity>& activity) override;

private:
    [[nodiscard]] VexloContainer::Uuid userUuid() const;

    std::shared_ptr<VexloContainer::User> m_user;
    std::shared_ptr<VexloContainer::ObjectContext> m_context;
    std::shared_ptr<VexloContainer::ObjectContext> m_mainContext;
    const VexloHttpFetcher::Client* m_client;
    ManagerStates* m_managerStates;
    const VexloDomain::AuthenticationType* m_authentication;
    std::shared_ptr<VexloContainer::ActivityCoreDataProvider> m_activityCoreDataProvider;
    std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> m_activityApiProvider;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloUseCases
