#pragma once

#include <memory>
#include <vector>

#include "Reactive/AnyCancellable.h"
#include "UseCases/DeleteLocalActivityUseCase.h"
#include "UseCases/ManagerStates.h"
#include "VexloContainer/Date.h"
#include "VexloDezedozApi/ActivityApiProvider.h"

namespace Dispatch {
class Scheduler;
} // namespace Dispatch

namespace VexloUseCases {

/// Deletes one activity from the local store and, when it has an identifier, from the training
/// service. An activity the service holds (one with the address of its uploaded document) leaves
/// the store only once the service has accepted, so a refused deletion keeps it; any other
/// leaves it at once, beside the service's request. Reports `deleting`, `deleted` once per part
/// that finished, or `failure` for the screen. Thread contract: the main thread, with an activity
/// of the main context (the history's and the detail's), whose values it reads during the call;
/// reports are made on `main`, the scheduler given.
class DeleteActivityUseCase {
public:
    virtual ~DeleteActivityUseCase() = default;
    /// Appends the activity's start time to `deletedActivities` at once, so the lists hide it
    /// while the deletion runs; takes it out again when the deletion fails, so a failed deletion
    /// is not hidden. `deletedActivities` must outlive the returned subscription.
    [[nodiscard]] virtual Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::Activity>& activity,
                                                           RegisterReferences reference,
                                                           std::vector<VexloContainer::Date>& deletedActivities) = 0;
};

class DeleteActivityUseCaseImpl final : public DeleteActivityUseCase,
                                        public std::enable_shared_from_this<DeleteActivityUseCaseImpl> {
public:
    /// `managerStates` and `main` must outlive the use case.
    DeleteActivityUseCaseImpl(std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> apiRepository,
                              std::shared_ptr<DeleteLocalActivityUseCase> deleteLocalActivityUseCase,
                              ManagerStates& managerStates, Dispatch::Scheduler& main);

    [[nodiscard]] Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::Activity>& activity,
                                                   RegisterReferences reference,
                                                   std::vector<VexloContainer::Date>& deletedActivities) override;

private:
    ManagerStates* m_managerStates;
    std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> m_apiRepository;
    std::shared_ptr<DeleteLocalActivityUseCase> m_deleteLocalActivityUseCase;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloUseCases
