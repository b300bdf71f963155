#pragma once

#include <memory>
#include <vector>

#include "Domain/RideIdentity.h"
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

/// Deletes several rides from the training service (one request for all identifiers, also for
/// none) and from the local store, each found in the store by its identity when it acts: a ride
/// the service holds leaves the store only once the service has accepted the deletion (its
/// record found again then, so a copy paged in meanwhile goes too), so a refused deletion keeps
/// it; a ride stored only on this computer leaves the store at once; a ride the store no longer
/// holds is deleted at the service alone. Reports `deletedAnyActivities` with the identifiers in
/// the given order, `failure`, or `empty` when cancelled.
/// Thread contract: the main thread, which the main context's queue is (the store is read
/// there during the call); reports are made on `main`, the scheduler given.
class DeleteActivitiesUseCase {
public:
    virtual ~DeleteActivitiesUseCase() = default;
    /// Deletes and reports; `done` (may be empty) is told this run's end on `main`, after its
    /// report (not when the run is cancelled).
    [[nodiscard]] virtual Reactive::AnyCancellable execute(const std::vector<VexloDomain::RideIdentity>& rides,
                                                           RegisterReferences reference, UseCaseOutcome done) = 0;
    [[nodiscard]] Reactive::AnyCancellable execute(const std::vector<VexloDomain::RideIdentity>& rides,
                                                   RegisterReferences reference)
    {
        return execute(rides, reference, {});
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
    [[nodiscard]] Reactive::AnyCancellable execute(const std::vector<VexloDomain::RideIdentity>& rides,
                                                   RegisterReferences reference, UseCaseOutcome done) override;

private:
    std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> m_apiRepository;
    std::shared_ptr<VexloContainer::ActivityCoreDataProvider> m_storeRepository;
    std::shared_ptr<VexloContainer::ObjectContext> m_mainContext;
    ManagerStates* m_managerStates;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloUseCases
