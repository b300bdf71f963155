#pragma once

#include <chrono>
#include <memory>

#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "Reactive/Void.h"
#include "UseCases/ManagerStates.h"

namespace Dispatch {
class Scheduler;
} // namespace Dispatch
namespace VexloContainer {
class Activity;
class ActivityCoreDataProvider;
class ObjectContext;
} // namespace VexloContainer

namespace VexloUseCases {

/// Deletes one activity from the local store only, reporting `deleting`, then `deleted` (or
/// `failure`, or `empty` when cancelled) for the screen. The record of an activity of the main
/// context is gone when a call returns; one of another context (a discarded ride) once that
/// context's queue has run the deletion, which the call queues there without waiting. The
/// outcome is reported half a second later on `main`, the scheduler given.
/// Thread contract: the main thread; reports are made on `main`.
class DeleteLocalActivityUseCase {
public:
    virtual ~DeleteLocalActivityUseCase() = default;
    /// Deletes and reports; keep the subscription for as long as the outcome matters.
    [[nodiscard]] virtual Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::Activity>& activity,
                                                           RegisterReferences reference) = 0;
    /// Reports `deleting`, deletes, and publishes one empty value (held back 0.5 s) or the error.
    [[nodiscard]] virtual Reactive::AnyPublisher<Reactive::Void, UseCaseError>
    publisher(const std::shared_ptr<VexloContainer::Activity>& activity, RegisterReferences reference) = 0;
};

class DeleteLocalActivityUseCaseImpl final : public DeleteLocalActivityUseCase,
                                             public std::enable_shared_from_this<DeleteLocalActivityUseCaseImpl> {
public:
    /// How long the outcome is held back, so the screen's deletion animation can finish.
    static constexpr std::chrono::milliseconds outcomeDelay{500};

    /// `managerStates` and `main` must outlive the use case.
    DeleteLocalActivityUseCaseImpl(std::shared_ptr<VexloContainer::ActivityCoreDataProvider> storeRepository,
                                   ManagerStates& managerStates, std::shared_ptr<VexloContainer::ObjectContext> context,
                                   Dispatch::Scheduler& main);

    [[nodiscard]] Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::Activity>& activity,
                                                   RegisterReferences reference) override;
    [[nodiscard]] Reactive::AnyPublisher<Reactive::Void, UseCaseError>
    publisher(const std::shared_ptr<VexloContainer::Activity>& activity, RegisterReferences reference) override;

private:
    std::shared_ptr<VexloContainer::ActivityCoreDataProvider> m_storeRepository;
    std::shared_ptr<VexloContainer::ObjectContext> m_context;
    ManagerStates* m_managerStates;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloUseCases
