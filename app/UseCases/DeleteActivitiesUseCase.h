#pragma once

#include <memory>
#include <vector>

#include "Reactive/AnyCancellable.h"
#include "UseCases/ManagerStates.h"
#include "VexloDezedozApi/ActivityApiProvider.h"

namespace VexloContainer {
class Activity;
class ActivityCoreDataProvider;
class ObjectContext;
} // namespace VexloContainer

namespace VexloUseCases {

/// Deletes several activities from the local store and from the training service (one request
/// for all identifiers, also for none), both at once; reports `deletedAnyActivities` with the
/// identifiers in the given order, `failure`, or `empty` when cancelled.
/// Thread contract: the main thread; reports are made there.
class DeleteActivitiesUseCase {
public:
    virtual ~DeleteActivitiesUseCase() = default;
    [[nodiscard]] virtual Reactive::AnyCancellable
    execute(const std::vector<std::shared_ptr<VexloContainer::Activity>>& activities, RegisterReferences reference) = 0;
};

class DeleteActivitiesUseCaseImpl final : public DeleteActivitiesUseCase,
                                          public std::enable_shared_from_this<DeleteActivitiesUseCaseImpl> {
public:
    /// `managerStates` must outlive the use case.
    DeleteActivitiesUseCaseImpl(std::shared_ptr<VexloContainer::ObjectContext> mainContext,
                                std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> apiRepository,
                                std::shared_ptr<VexloContainer::ActivityCoreDataProvider> storeRepository,
                                ManagerStates& managerStates);

    [[nodiscard]] Reactive::AnyCancellable
    execute(const std::vector<std::shared_ptr<VexloContainer::Activity>>& activities,
            RegisterReferences reference) override;

private:
    std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> m_apiRepository;
    std::shared_ptr<VexloContainer::ActivityCoreDataProvider> m_storeRepository;
    std::shared_ptr<VexloContainer::ObjectContext> m_mainContext;
    ManagerStates* m_managerStates;
};

} // namespace VexloUseCases
