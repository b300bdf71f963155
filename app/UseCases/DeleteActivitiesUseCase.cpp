/*
 * Deletes a batch of rides through two streams that are merged into one result. Rides stored
 * without an uploaded address are removed from the store directly, while the others wait for the
 * service's answer to a single request and are then looked up again and removed. Both streams use
 * the same removal step, which removes records and then saves the main context if needed. The
 * merged stream ends on the main scheduler, where the outcome goes first to the shared manager
 * states and then to the caller's callback.
 */
#include "UseCases/DeleteActivitiesUseCase.h"

#include <utility>

#include "Dispatch/Scheduler.h"
#include "Domain/ObjectContextPublishers.h"
#include "Reactive/Just.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/MainThreadReport.h"
#include "UseCases/UseCaseErrors.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ActivityCoreDataProvider.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloUseCases {
namespace {
constexpr const char* sourceFile = "UseCases/DeleteActivitiesUseCase";
constexpr const char* function = "execute(activities:reference:)";

// A named function because the store's error type has to be converted after the removal and again
// after the save.
UseCaseError storeError(const VexloContainer::Error& error)
{
    return UseCaseErrors::from(error);
}
} // namespace

DeleteActivitiesUseCaseImpl::DeleteActivitiesUseCaseImpl(
    std::shared_ptr<VexloContainer::ObjectContext> mainContext,
    std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> apiRepository,
    std::shared_ptr<VexloContainer::ActivityCoreDataProvider> storeRepository, ManagerStates& managerStates,
    Dispatch::Scheduler& main)
    : m_apiRepository(std::move(apiRepository)), m_storeRepository(std::move(storeRepository)),
      m_mainContext(std::move(mainContext)), m_managerStates(&managerStates), m_main(&main)
{}

Reactive::AnyCancellable DeleteActivitiesUseCaseImpl::execute(const std::vector<VexloDomain::RideIdentity>& rides,
                                                              RegisterReferences reference, UseCaseOutcome done)
{
    using Activities = std::vector<std::shared_ptr<VexloContainer::Activity>>;
    using Rides = std::vector<VexloDomain::RideIdentity>;
    // Example with three rides that have identifiers: A stored with an address, B stored without
    // one, C not in the store. The identifiers of A, B and C all go into `uuids`, `localOnly` gets
    // B, and `held` gets A and C.
    std::vector<Foundation::Uuid> uuids;
    Rides held;
    Activities localOnly;
    for (const auto& ride : rides) {
        if (ride.activityUuid) {
            uuids.emplace_back(ride.activityUuid->bytes());
        }
        // Without a main context no ride is found, so each one counts as held and is left to the
        // service's answer.
        const auto stored = m_mainContext ? ride.find(*m_mainContext) : nullptr;
        if (stored && !stored->activityUrl()) {
            localOnly.push_back(stored);
        } else {
            held.push_back(ride);
        }
    }
    auto mainContext = m_mainContext;
    auto storeRepository = m_storeRepository;
    // Captures the repository and the context by value and not the use case, so the removal does
    // not depend on this object still existing when the service answers.
    const auto removeLocally =
        [storeRepository, mainContext](const Activities& some) -> Reactive::AnyPublisher<Reactive::Void, UseCaseError> {
        if (some.empty()) {
            return Reactive::Just(Reactive::Void{}).setFailureType<UseCaseError>();
        }
        return storeRepository->remove(some).mapError(storeError).flatMap([mainContext](const Reactive::Void&) {
            return VexloDomain::ObjectContextPublishers::performPublisher(
                       mainContext,
                       [](VexloContainer::ObjectContext& on) -> std::expected<void, VexloContainer::Error> {
                           // When the removal has left nothing unsaved, this step succeeds without
                           // a save.
                           return on.hasChanges() ? on.save() : std::expected<void, VexloContainer::Error>{};
                       })
                .mapError(storeError);
        });
    };
    // A ride only on this computer goes now; one the service holds waits for the service's yes,
    // taken on `main`, where its record is looked up again (the store may have dropped it or
    // paged a copy in meanwhile) and removed.
    auto local = removeLocally(localOnly);
    auto remote = m_apiRepository->deleteActivities(uuids)
                      .mapError([](const VexloDezedozApi::Error& error) { return UseCaseErrors::from(error); })
                      .receiveOn(*m_main)
                      .flatMap([removeLocally, held, mainContext](const Reactive::Void&) {
                          // Rides that are no longer in the store are left out. If none is found,
                          // the removal step gets an empty list and finishes at once, so the run
                          // still ends as a success.
                          Activities found;
                          for (const auto& ride : held) {
                              if (auto stored = mainContext ? ride.find(*mainContext) : nullptr) {
                                  found.push_back(std::move(stored));
                              }
                          }
                          return removeLocally(found);
                      });

    // Handlers hold the use case weakly, so a running deletion does not keep it alive. The object
    // must be owned by a shared_ptr, otherwise this pointer is empty and no handler can reach it.
    std::weak_ptr<DeleteActivitiesUseCaseImpl> weak = weak_from_this();
    const MainThreadReport onMainThread(*m_main);
    // Merging gives the run one completion for both streams, so success is reported after the
    // service's part and the local part have both finished.
    return remote.merge(local)
        .receiveOn(*m_main)
        .handleEvents({.receiveCancel =
                           [weak, reference, onMainThread] {
                               // Cancelling may happen away from the main thread, so the `empty`
                               // report is passed through the main-thread helper rather than made
                               // directly. `done` is deliberately not called on this path.
                               onMainThread(Reactive::whileAlive(weak, [reference](DeleteActivitiesUseCaseImpl& self) {
                                   self.m_managerStates->update(VexloDezedozStates::empty(reference));
                               }));
                           }})
        .sink(Reactive::whileAlive(
                  weak,
                  [reference, uuids, done](DeleteActivitiesUseCaseImpl& self,
                                           const Reactive::Completion<UseCaseError>& completion) {
                      if (completion.isFailure()) {
                          // The state is updated before `done` runs, so a callback that reads the
                          // manager states already finds the failure there. The success path below
                          // keeps the same order.
                          self.m_managerStates->update(VexloDezedozStates::failure(reference, completion.error()));
                          UseCaseErrors::log(completion.error(), sourceFile, function);
                          if (done) {
                              done(completion.error());
                          }
                          return;
                      }
                      UseCaseErrors::debug(std::string("Finished ") + function, sourceFile, function);
                      // The report carries the identifiers collected at the start, including those
                      // of rides that were stored only locally; rides without an identifier do not
                      // appear in it.
                      self.m_managerStates->update(VexloDezedozStates::deletedAnyActivities(reference, uuids));
                      if (done) {
                          done(std::nullopt);
                      }
                  }),
              [](const Reactive::Void&) {});
}

} // namespace VexloUseCases
