#pragma once

#include <memory>
#include <vector>

#include "Reactive/AnyCancellable.h"
#include "UseCases/ManagerStates.h"
#include "VexloDezedozApi/ActivityApiProvider.h"

namespace Dispatch {
class Scheduler;
} // namespace Dispatch
namespace VexloContainer {
class Activity;
class ActivityCoreDataProvider;
class ObjectContext;
} // namespace VexloContainer

namespace VexloUseCases {

/// Deletes several activities from the training service (one request for all identifiers, also
/// for none) and from the local store: an activity the service holds (one with the address of
/// its uploaded document) leaves the store only once the service has accepted the deletion, so
/// a refused deletion keeps it; one only on this computer leaves the store at once. Reports
/// `deletedAnyActivities` with the identifiers in the given order, `failure`, or `empty` when
/// cancelled.
/// Thread contract: the main thread, with activities of the main context (the history's), whose
/// values it reads during the call; reports are made on `main`, the scheduler given.
class DeleteActivitiesUseCase {
public:
    virtual ~DeleteActivitiesUseCase() = default;
    /// Deletes and reports; `done` (may be empty) is told this run's end on `main`, after its
    /// report (not when the run is cancelled).
    [[nodiscard]] virtual Reactive::AnyCancellable
    execute(const std::vector<std::shared_ptr<VexloContainer::Activity>>& activities, RegisterReferences reference,
            UseCaseOutcome done) = 0;
    [[nodiscard]] Reactive::AnyCancellable
    execute(const std::vector<std::shared_ptr<VexloContainer::Activity>>& activities, RegisterReferences reference)
    {
        return execute(activities, reference, {});
    }
};

class DeleteActivitiesUseCaseImpl final : public DeleteActivitiesUseCase,
                                          public std::enable_shared_from_this<DeleteActivitiesUseCaseImpl> {
public:
    /// `managerStates` and `main` must outlive the use case.
    DeleteActivitiesUseCaseImpl(std::shared_ptr<VexloContainer::ObjectContext> mainContext,
                                std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> apiRepository,
                                std::shared_ptr<VexloContainer::ActivityCoreDataProvider> storeRepository,
                                ManagerStates& managerStates, Dispatch::Scheduler& main);

    using DeleteActivitiesUseCase::execute;
    [[nodiscard]] Reactive::AnyCancellable
    execute(const std::vector<std::shared_ptr<VexloContainer::Activity>>& activities, RegisterReferences reference,
            UseCaseOutcome done) override;

private:
    std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> m_apiRepository;
    std::shared_ptr<VexloContainer::ActivityCoreDataProvider> m_storeRepository;
    std::shared_ptr<VexloContainer::ObjectContext> m_mainContext;
    ManagerStates* m_managerStates;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloUseCases
