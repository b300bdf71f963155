#include "UseCases/DeleteLocalActivityUseCase.h"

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
    std::shared_ptr<VexloContainer::ObjectContext> context)
    : m_storeRepository(std::move(storeRepository)), m_context(std::move(context)), m_managerStates(&managerStates)
{}

Reactive::AnyPublisher<Reactive::Void, UseCaseError>
DeleteLocalActivityUseCaseImpl::publisher(const std::shared_ptr<VexloContainer::Activity>& activity,
                                          RegisterReferences reference)
{
    m_managerStates->update(VexloDezedozStates::withElement(VexloDezedozStates::Kind::deleting, reference,
                                                            ActivityValues::activityUuid(activity)));
    std::weak_ptr<DeleteLocalActivityUseCaseImpl> weak = weak_from_this();
    return m_storeRepository->remove(activity)
        .mapError([](const VexloContainer::Error& error) { return UseCaseErrors::from(error); })
        .subscribeOn(Dispatch::DispatchQueue::global())
        .receiveOn(Dispatch::DispatchQueue::main())
        .delay(outcomeDelay, Dispatch::DispatchQueue::main())
        .handleEvents({.receiveCancel = [weak, reference] {
            onMainThread(Reactive::whileAlive(weak, [reference](DeleteLocalActivityUseCaseImpl& self) {
                self.m_managerStates->update(VexloDezedozStates::empty(reference));
            }));
        }});
}

Reactive::AnyCancellable
DeleteLocalActivityUseCaseImpl::execute(const std::shared_ptr<VexloContainer::Activity>& activity,
                                        RegisterReferences reference)
{
    const auto uuid = ActivityValues::activityUuid(activity);
    std::weak_ptr<DeleteLocalActivityUseCaseImpl> weak = weak_from_this();
    return publisher(activity, reference)
        .receiveOn(Dispatch::DispatchQueue::main())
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
                      self.m_managerStates->update(
                          VexloDezedozStates::withElement(VexloDezedozStates::Kind::deleted, reference, uuid));
                  }),
              [](const Reactive::Void&) {});
}

} // namespace VexloUseCases
