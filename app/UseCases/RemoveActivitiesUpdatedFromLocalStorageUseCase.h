#pragma once

#include <memory>
#include <vector>

#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "UseCases/DeleteLocalActivitiesUseCase.h"
#include "UseCases/ManagerStates.h"
#include "VexloContainer/Uuid.h"

namespace Dispatch {
class Scheduler;
} // namespace Dispatch
namespace VexloContainer {
class ObjectContext;
} // namespace VexloContainer

namespace VexloUseCases {

class ActivityUseCasesContainer;

/// Deletes from the local store the rider's activities that are already uploaded (those with an
/// activity address), so the store keeps only those that wait for their upload.
/// Thread contract: the main thread; results and reports arrive on `main`, the scheduler given.
class RemoveActivitiesUpdatedFromLocalStorageUseCase {
public:
    virtual ~RemoveActivitiesUpdatedFromLocalStorageUseCase() = default;
    /// Reports `deletedAnyActivities` with the removed identifiers, or `failure`, for the screen.
    [[nodiscard]] virtual Reactive::AnyCancellable execute(RegisterReferences reference) = 0;
    /// The removed activities, newest first, then finished; or the first error. With nothing to
    /// remove it publishes an empty list and finishes, so a caller is never left waiting.
    [[nodiscard]] virtual Reactive::AnyPublisher<std::vector<std::shared_ptr<VexloContainer::Activity>>, UseCaseError>
    publisher() = 0;
};

class RemoveActivitiesUpdatedFromLocalStorageUseCaseImpl final
    : public RemoveActivitiesUpdatedFromLocalStorageUseCase,
      public std::enable_shared_from_this<RemoveActivitiesUpdatedFromLocalStorageUseCaseImpl> {
public:
    /// Asks `container` once for the local deletion of several activities and keeps no reference
    /// to it. `managerStates` and `main` must outlive the use case.
    RemoveActivitiesUpdatedFromLocalStorageUseCaseImpl(
        std::shared_ptr<VexloContainer::ActivityCoreDataProvider> provider, VexloContainer::Uuid userId,
        ActivityUseCasesContainer& container, ManagerStates& managerStates,
        std::shared_ptr<VexloContainer::ObjectContext> context, Dispatch::Scheduler& main);

    [[nodiscard]] Reactive::AnyCancellable execute(RegisterReferences reference) override;
    [[nodiscard]] Reactive::AnyPublisher<std::vector<std::shared_ptr<VexloContainer::Activity>>, UseCaseError>
    publisher() override;

private:
    struct Removed;
    [[nodiscard]] Reactive::AnyPublisher<Removed, UseCaseError> removal();

    std::shared_ptr<VexloContainer::ActivityCoreDataProvider> m_provider;
    VexloContainer::Uuid m_userId;
    std::shared_ptr<DeleteLocalActivitiesUseCase> m_deleteLocalStorage;
    ManagerStates* m_managerStates;
    std::shared_ptr<VexloContainer::ObjectContext> m_context;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloUseCases
