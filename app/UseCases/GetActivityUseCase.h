#pragma once

#include <memory>

#include "Foundation/Url.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "UseCases/ManagerStates.h"
#include "VexloDezedozApi/ActivityApiProvider.h"

namespace Dispatch {
class Scheduler;
} // namespace Dispatch
namespace VexloContainer {
class Activity;
class ObjectContext;
} // namespace VexloContainer

namespace VexloUseCases {

/// Downloads one activity document whose address the caller knows and stores it (created, or
/// the matching stored activity updated), reporting `loading`, then `loadedModel` or `failure`.
/// Thread contract: the main thread; execute() reports on `main`, the scheduler given.
class GetActivityUseCase {
public:
    virtual ~GetActivityUseCase() = default;
    /// Downloads, stores and reports the outcome for the screen; the handlers do nothing once
    /// the use case is gone. `done` (may be empty) is told the download's end on `main`, after
    /// its report (not when the subscription is cancelled).
    [[nodiscard]] virtual Reactive::AnyCancellable
    execute(const std::shared_ptr<VexloContainer::ObjectContext>& context, RegisterReferences reference,
            UseCaseOutcome done) = 0;
    [[nodiscard]] Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::ObjectContext>& context,
                                                   RegisterReferences reference)
    {
        return execute(context, reference, {});
    }
    /// Reports `loading` only; publishes the saved activity or the first error, on the thread of
    /// the last step (the context's queue).
    [[nodiscard]] virtual Reactive::AnyPublisher<std::shared_ptr<VexloContainer::Activity>, UseCaseError>
    executePublisher(const std::shared_ptr<VexloContainer::ObjectContext>& context, RegisterReferences reference) = 0;
};

class GetActivityUseCaseImpl final : public GetActivityUseCase,
                                     public std::enable_shared_from_this<GetActivityUseCaseImpl> {
public:
    /// `managerStates` and `main` must outlive the use case.
    GetActivityUseCaseImpl(Foundation::Url url,
                           std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> apiRepository,
                           ManagerStates& managerStates, Dispatch::Scheduler& main);

    using GetActivityUseCase::execute;
    [[nodiscard]] Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::ObjectContext>& context,
                                                   RegisterReferences reference, UseCaseOutcome done) override;
    [[nodiscard]] Reactive::AnyPublisher<std::shared_ptr<VexloContainer::Activity>, UseCaseError>
    executePublisher(const std::shared_ptr<VexloContainer::ObjectContext>& context,
                     RegisterReferences reference) override;

private:
    Foundation::Url m_url;
    std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> m_apiRepository;
    ManagerStates* m_managerStates;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloUseCases
