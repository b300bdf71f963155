#pragma once

#include <memory>

#include "Foundation/Url.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/AnyPublisher.h"
#include "UseCases/ManagerStates.h"
#include "VexloDezedozApi/MediaItemApiProvider.h"

namespace Dispatch {
class Scheduler;
} // namespace Dispatch
namespace VexloContainer {
class MediaItem;
class ObjectContext;
} // namespace VexloContainer

namespace VexloUseCases {

/// Downloads one class in full (its class document) and writes it over the stored class of the
/// same identifier, or into a new one, in the background context, then saves. A class without
/// training blocks cannot be ridden: it is refused with a clear error and nothing is stored.
/// Thread contract: the main thread; execute() reports on `main`, the scheduler given, the
/// publishers deliver on the background context's queue.
class GetDetailMediaItem {
public:
    virtual ~GetDetailMediaItem() = default;
    /// The class document at the stored class's `jsonUrl`; reports `loadedModel` or `failure`
    /// for `reference`. `done` (may be empty) is told this refresh's own end on `main`, after its
    /// report, whatever else reports for `reference` meanwhile (not when the subscription is
    /// cancelled).
    [[nodiscard]] virtual Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::MediaItem>& mediaItem,
                                                           RegisterReferences reference, UseCaseOutcome done) = 0;
    [[nodiscard]] Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::MediaItem>& mediaItem,
                                                   RegisterReferences reference)
    {
        return execute(mediaItem, reference, {});
    }
    [[nodiscard]] virtual Reactive::AnyPublisher<std::shared_ptr<VexloContainer::MediaItem>, UseCaseError>
    publisher(const std::shared_ptr<VexloContainer::MediaItem>& mediaItem, RegisterReferences reference) = 0;
    /// The class document at `url`; reports `loadedModel` or `failure`.
    [[nodiscard]] virtual Reactive::AnyCancellable execute(const Foundation::Url& url,
                                                           RegisterReferences reference) = 0;
    /// `reference` is not used: nothing is reported.
    [[nodiscard]] virtual Reactive::AnyPublisher<std::shared_ptr<VexloContainer::MediaItem>, UseCaseError>
    publisher(const Foundation::Url& url, RegisterReferences reference) = 0;
};

class GetDetailMediaItemImpl final : public GetDetailMediaItem,
                                     public std::enable_shared_from_this<GetDetailMediaItemImpl> {
public:
    /// `managerStates` and `main` must outlive the use case.
    GetDetailMediaItemImpl(std::shared_ptr<const VexloDezedozApi::MediaItemApiProvider> apiRepository,
                           ManagerStates& managerStates,
                           std::shared_ptr<VexloContainer::ObjectContext> backgroundContext, Dispatch::Scheduler& main);

    using GetDetailMediaItem::execute;
    [[nodiscard]] Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::MediaItem>& mediaItem,
                                                   RegisterReferences reference, UseCaseOutcome done) override;
    [[nodiscard]] Reactive::AnyPublisher<std::shared_ptr<VexloContainer::MediaItem>, UseCaseError>
    publisher(const std::shared_ptr<VexloContainer::MediaItem>& mediaItem, RegisterReferences reference) override;
    [[nodiscard]] Reactive::AnyCancellable execute(const Foundation::Url& url, RegisterReferences reference) override;
    [[nodiscard]] Reactive::AnyPublisher<std::shared_ptr<VexloContainer::MediaItem>, UseCaseError>
    publisher(const Foundation::Url& url, RegisterReferences reference) override;

private:
    [[nodiscard]] Reactive::AnyCancellable
    report(Reactive::AnyPublisher<std::shared_ptr<VexloContainer::MediaItem>, UseCaseError> publisher,
           RegisterReferences reference, const char* function, UseCaseOutcome done);

    std::shared_ptr<const VexloDezedozApi::MediaItemApiProvider> m_apiRepository;
    ManagerStates* m_managerStates;
    std::shared_ptr<VexloContainer::ObjectContext> m_backgroundContext;
    Dispatch::Scheduler* m_main;
};

} // namespace VexloUseCases
