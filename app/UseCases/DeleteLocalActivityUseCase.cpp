/*
 * Removes one activity from the store and tells the screen's registry how it goes. `publisher()`
 * reports `deleting`, starts the removal and holds its outcome back; `execute()` subscribes to
 * that publisher and adds the final `deleted` or `failure`. A caller that takes `publisher()`
 * directly therefore gets `deleting`, and `empty` on cancellation, but must report the end itself.
 * The handlers hold the use case weakly, so reports stop once it is gone while the removal goes
 * on.
 */
#include "UseCases/DeleteLocalActivityUseCase.h"

#include <atomic>
#include <optional>
#include <utility>

#include "Dispatch/DispatchQueue.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/ActivityValues.h"
#include "UseCases/MainThreadReport.h"
#include "UseCases/UseCaseErrors.h"
#include "VexloContainer/ActivityCoreDataProvider.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloUseCases {
namespace {
constexpr const char* sourceFile = "UseCases/DeleteLocalActivityUseCase";
} // namespace

DeleteLocalActivityUseCaseImpl::DeleteLocalActivityUseCaseImpl(
    std::shared_ptr<VexloContainer::ActivityCoreDataProvider> storeRepository, ManagerStates& managerStates,
    std::shared_ptr<VexloContainer::ObjectContext> context, Dispatch::Scheduler& main)
    : m_storeRepository(std::move(storeRepository)), m_context(std::move(context)), m_managerStates(&managerStates),
      m_main(&main)
{}

Reactive::AnyPublisher<Reactive::Void, UseCaseError>
DeleteLocalActivityUseCaseImpl::publisher(const std::shared_ptr<VexloContainer::Activity>& activity,
                                          RegisterReferences reference)
{
    std::weak_ptr<DeleteLocalActivityUseCaseImpl> weak = weak_from_this();
    // The identifier is read on the ride's context's queue (a discarded ride's is the store's
    // background queue), never waited for here; a cancellation before it is back drops it.
    auto cancelled = std::make_shared<std::atomic<bool>>(false);
    ActivityValues::activityUuidThen(
        activity, *m_main,
        Reactive::whileAlive(weak, [reference, cancelled](DeleteLocalActivityUseCaseImpl& self,
                                                          const std::optional<Foundation::Uuid>& uuid) {
            if (!cancelled->load()) {
                self.m_managerStates->update(
                    VexloDezedozStates::withElement(VexloDezedozStates::Kind::deleting, reference, uuid));
            }
        }));
    // `remove` is called as the chain is built, not when somebody subscribes, so calling
    // `publisher()` already starts the deletion. The outcome is moved to `main` before the delay:
    // an answer arriving there at 20 ms is passed on at about 520 ms.
    return m_storeRepository->remove(activity)
        .mapError([](const VexloContainer::Error& error) { return UseCaseErrors::from(error); })
        .subscribeOn(Dispatch::DispatchQueue::global())
        .receiveOn(*m_main)
        .delay(outcomeDelay, *m_main)
        .handleEvents({.receiveCancel = [weak, reference, cancelled, onMainThread = MainThreadReport(*m_main)] {
            // The flag is set before `empty` is reported: an identifier that comes back later then
            // finds it set, and cannot put `deleting` over the `empty` that ended this deletion.
            cancelled->store(true);
            onMainThread(Reactive::whileAlive(weak, [reference](DeleteLocalActivityUseCaseImpl& self) {
                self.m_managerStates->update(VexloDezedozStates::empty(reference));
            }));
        }});
}

Reactive::AnyCancellable
DeleteLocalActivityUseCaseImpl::execute(const std::shared_ptr<VexloContainer::Activity>& activity,
                                        RegisterReferences reference)
{
    // Read before the record goes, on its context's queue; back on `main` before the outcome,
    // which is queued after it on both.
    auto uuid = std::make_shared<std::optional<Foundation::Uuid>>();
    // The identifier is written and later read on `main`, so the shared value needs no lock.
    ActivityValues::activityUuidThen(activity, *m_main,
                                     [uuid](const std::optional<Foundation::Uuid>& read) { *uuid = read; });
    std::weak_ptr<DeleteLocalActivityUseCaseImpl> weak = weak_from_this();
    return publisher(activity, reference)
        .receiveOn(*m_main)
        .sink(Reactive::whileAlive(
                  weak,
                  [reference, uuid](DeleteLocalActivityUseCaseImpl& self,
                                    const Reactive::Completion<UseCaseError>& completion) {
                      if (completion.isFailure()) {
                          self.m_managerStates->update(VexloDezedozStates::failure(reference, completion.error()));
                          UseCaseErrors::log(completion.error(), sourceFile, "execute(activity:reference:)");
                          return;
                      }
                      UseCaseErrors::debug("Finished execute(activity:reference:)", sourceFile,
                                           "execute(activity:reference:)");
                      // An activity without an identifier still ends as `deleted`, with an empty
                      // optional as its element.
                      self.m_managerStates->update(
                          VexloDezedozStates::withElement(VexloDezedozStates::Kind::deleted, reference, *uuid));
                  }),
              [](const Reactive::Void&) {});
}

} // namespace VexloUseCases
