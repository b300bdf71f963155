#pragma once

#include <memory>
#include <vector>

#include "Domain/RideIdentity.h"
#include "Reactive/AnyCancellable.h"
#include "UseCases/DeleteLocalActivityUseCase.h"
#include "UseCases/ManagerStates.h"
#include "VexloContainer/Date.h"
#include "VexloDezedozApi/ActivityApiProvider.h"

namespace Dispatch {
class Scheduler;
} // namespace Dispatch
namespace VexloContainer {
class ObjectContext;
} // namespace VexloContainer

namespace VexloUseCases {

/// Deletes one ride from the local store and, when it has an identifier, from the training
/// service, its record found in the main context by its identity when it acts. A ride the
/// service holds (one with the address of its uploaded document) leaves the store only once the
/// service has accepted (its record looked up again then), so a refused deletion keeps it; a
/// ride stored only on this computer leaves it at once, beside the service's request; a ride the
/// store no longer holds is deleted at the service alone. Reports `deleting`, then `deleted` as
/// each part that runs (the service's, the store's) finishes, or `failure` for the screen.
/// Thread contract: the main thread, which the main context's queue is; reports are made on
/// `main`, the scheduler given.
class DeleteActivityUseCase {
public:
    virtual ~DeleteActivityUseCase() = default;
    /// Appends the ride's start time to `deletedActivities` at once, so the lists hide it while
    /// the deletion runs; takes it out again when the deletion fails, so a failed deletion is not
    /// hidden. `done` (may be empty) is told the outcome on `main`, after its report.
    /// `deletedActivities` must outlive the returned subscription.
    [[nodiscard]] virtual Reactive::AnyCancellable execute(const VexloDomain::RideIdentity& ride,
                                                           RegisterReferences reference,
                                                           std::vector<VexloContainer::Date>& deletedActivities,
                                                           UseCaseOutcome done) = 0;
};

class DeleteActivityUseCaseImpl final : public DeleteActivityUseCase,
                                        public std::enable_shared_from_this<DeleteActivityUseCaseImpl> {
public:
    /// `managerStates` and `main` must outlive the use case.
    DeleteActivityUseCaseImpl(std::shared_ptr<VexloContainer::ObjectContext> mainContext,
                              std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> apiRepository,
                              std::shared_ptr<DeleteLocalActivityUseCase> deleteLocalActivityUseCase,
                              ManagerStates& managerStates, Dispatch::Scheduler& main);

    [[nodiscard]] Reactive::AnyCancellable execute(const VexloDomain::RideIdentity& ride, RegisterReferences reference,
                                                   std::vector<VexloContainer::Date>& deletedActivities,
                                                   UseCaseOutcome done) override;

private:
    std::shared_ptr<VexloContainer::ObjectContext> m_mainContext;
    ManagerStates* m_managerStates;
    std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> m_apiRepository;
    std::shared_ptr<DeleteLocalActivityUseCase> m_deleteLocalActivityUseCase;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloUseCases
