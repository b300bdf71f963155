#pragma once

#include <memory>
#include <vector>

#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "UseCases/ManagerStates.h"
#include "VexloContainer/Uuid.h"

namespace Dispatch {
class Scheduler;
} // namespace Dispatch
namespace VexloContainer {
class Activity;
class ActivityCoreDataProvider;
} // namespace VexloContainer

namespace VexloUseCases {

class ActivityUseCasesContainer;

/// Uploads the rider's stored activities that are not uploaded yet (those without an activity
/// address), all at once, and reports the progress for a screen.
/// Thread contract: the main thread; reports after the first are made on `main`, the scheduler
/// given.
class UploadActivitiesNotUpdatedUseCase {
public:
    virtual ~UploadActivitiesNotUpdatedUseCase() = default;
    /// Reports `uploadedActivitiesNotUpdated` at once, then `empty` (nothing to upload) or
    /// `uploadingActivitiesNotUpdated` when the uploaded list arrives, `uploadedActivitiesNotUpdated`
    /// when done, `failure`, or `empty` when cancelled.
    [[nodiscard]] virtual Reactive::AnyCancellable execute(RegisterReferences reference) = 0;
    /// The uploaded activities, or the first error; without reports. The store is read at the
    /// call; the uploads start for a subscriber. With nothing to upload: an empty list, finished.
    [[nodiscard]] virtual Reactive::AnyPublisher<std::vector<std::shared_ptr<VexloContainer::Activity>>, UseCaseError>
    publisher(RegisterReferences reference) = 0;
};

class UploadActivitiesNotUpdatedUseCaseImpl final
    : public UploadActivitiesNotUpdatedUseCase,
      public std::enable_shared_from_this<UploadActivitiesNotUpdatedUseCaseImpl> {
public:
    /// Takes the store provider and the state registry from `container`, and keeps it. `main`
    /// must outlive the use case.
    UploadActivitiesNotUpdatedUseCaseImpl(VexloContainer::Uuid userId,
                                          std::shared_ptr<ActivityUseCasesContainer> container,
                                          Dispatch::Scheduler& main);

    [[nodiscard]] Reactive::AnyCancellable execute(RegisterReferences reference) override;
    [[nodiscard]] Reactive::AnyPublisher<std::vector<std::shared_ptr<VexloContainer::Activity>>, UseCaseError>
    publisher(RegisterReferences reference) override;

private:
    VexloContainer::Uuid m_userId;
    std::shared_ptr<VexloContainer::ActivityCoreDataProvider> m_storeRepository;
    std::shared_ptr<ActivityUseCasesContainer> m_container;
    ManagerStates* m_managerStates;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloUseCases
