/*
 * Reads the user's stored activities, keeps those not uploaded yet and hands them as one batch to
 * the container's upload use case. `publisher` builds that pipeline and reports nothing; `execute`
 * subscribes to it and turns its course into states in the shared registry. The first state is
 * written directly at the call, the later ones come by way of the main scheduler. The handlers
 * hold the use case weakly, so a run does not keep it alive for its reports.
 */
#include "UseCases/UploadActivitiesNotUpdatedUseCase.h"

#include <utility>

#include "Dispatch/DispatchQueue.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/ActivityUseCasesContainer.h"
#include "UseCases/ActivityValues.h"
#include "UseCases/MainThreadReport.h"
#include "UseCases/UseCaseErrors.h"
#include "VexloContainer/ActivityCoreDataProvider.h"

namespace VexloUseCases {
namespace {
constexpr const char* sourceFile = "UseCases/UploadActivitiesNotUpdatedUseCase";
constexpr const char* function = "execute(reference:)";
using Activities = std::vector<std::shared_ptr<VexloContainer::Activity>>;
} // namespace

// The store provider is taken from `container` before that is moved into `m_container`, and the
// registry is read from `m_container` afterwards. Members are initialised in the order the header
// declares them, so reordering those three declarations would break this.
UploadActivitiesNotUpdatedUseCaseImpl::UploadActivitiesNotUpdatedUseCaseImpl(
    VexloContainer::Uuid userId, std::shared_ptr<ActivityUseCasesContainer> container, Dispatch::Scheduler& main)
    : m_userId(userId), m_storeRepository(container->getActivityCoreDataProvider()), m_container(std::move(container)),
      m_managerStates(&m_container->getManagerStates()), m_main(&main)
{}

Reactive::AnyPublisher<Activities, UseCaseError>
UploadActivitiesNotUpdatedUseCaseImpl::publisher(RegisterReferences reference)
{
    // A local copy for the last lambda, which then owns the container and does not need `this`
    // when the list arrives.
    auto container = m_container;
    // The ones waiting for their upload: an activity with an address is on the service already.
    return m_storeRepository->fetchActivities(m_userId)
        .mapError([](const VexloContainer::Error& error) { return UseCaseErrors::from(error); })
        .map([](const Activities& activities) {
            Activities waiting;
            for (const auto& activity : activities) {
                if (!ActivityValues::isUploaded(activity)) {
                    waiting.push_back(activity);
                }
            }
            return waiting;
        })
        .flatMap([container, reference](const Activities& waiting) {
            return container->getUploadActivitiesUseCase()->execute(waiting, reference);
        });
}

Reactive::AnyCancellable UploadActivitiesNotUpdatedUseCaseImpl::execute(RegisterReferences reference)
{
    // Written before the subscription, so it comes ahead of each state the run itself reports.
    m_managerStates->update(
        VexloDezedozStates::withElement(VexloDezedozStates::Kind::uploadedActivitiesNotUpdated, reference, {}));
    std::weak_ptr<UploadActivitiesNotUpdatedUseCaseImpl> weak = weak_from_this();
    const auto report =
        Reactive::whileAlive(weak, [](UploadActivitiesNotUpdatedUseCaseImpl& self, const VexloDezedozStates& state) {
            self.m_managerStates->update(state);
        });
    // `publisher` is called here, on the caller's thread; only the subscription moves to the
    // global queue. `receiveOn` then brings the list and the completion back to `m_main`, where
    // the registry is updated.
    return publisher(reference)
        .subscribeOn(Dispatch::DispatchQueue::global())
        .receiveOn(*m_main)
        .handleEvents({.receiveCancel =
                           [report, reference, onMainThread = MainThreadReport(*m_main)] {
                               // A cancel does not come down the pipeline as a value does, so
                               // `receiveOn` does not cover it and the report is taken to the main
                               // scheduler separately.
                               onMainThread([report, reference] { report(VexloDezedozStates::empty(reference)); });
                           }})
        .sink(Reactive::whileAlive(weak,
                                   [reference](UploadActivitiesNotUpdatedUseCaseImpl& self,
                                               const Reactive::Completion<UseCaseError>& completion) {
                                       if (completion.isFailure()) {
                                           self.m_managerStates->update(
                                               VexloDezedozStates::failure(reference, completion.error()));
                                           UseCaseErrors::log(completion.error(), sourceFile, function);
                                           return;
                                       }
                                       UseCaseErrors::debug(std::string("Finished ") + function, sourceFile, function);
                                       // Follows the report made for the list: with nothing to
                                       // upload the registry gets `empty` first and then this
                                       // state.
                                       self.m_managerStates->update(VexloDezedozStates::withElement(
                                           VexloDezedozStates::Kind::uploadedActivitiesNotUpdated, reference, {}));
                                   }),
              [report, reference](const Activities& uploaded) {
                  report(uploaded.empty()
                             ? VexloDezedozStates::empty(reference)
                             : VexloDezedozStates::withElement(VexloDezedozStates::Kind::uploadingActivitiesNotUpdated,
                                                               reference, {}));
              });
}

} // namespace VexloUseCases
