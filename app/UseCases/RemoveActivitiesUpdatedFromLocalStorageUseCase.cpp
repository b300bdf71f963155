/*
 * Fetches the rider's uploaded activities, deletes them through the local deletion use case, saves
 * their context and delivers the outcome on the main scheduler. The chain built by `removal()`
 * serves both entry points: `publisher()` hands the activities to its caller, while `execute()`
 * writes the removed identifiers or the failure into the state registry under the screen's
 * reference. Activities and identifiers travel together through the chain, so neither entry point
 * has to read a deleted record.
 */
#include "UseCases/RemoveActivitiesUpdatedFromLocalStorageUseCase.h"

#include <utility>

#include "Dispatch/Scheduler.h"
#include "Domain/ObjectContextPublishers.h"
#include "Reactive/Just.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/ActivityUseCasesContainer.h"
#include "UseCases/ActivityValues.h"
#include "UseCases/UseCaseErrors.h"
#include "VexloContainer/ActivityCoreDataProvider.h"

namespace VexloUseCases {
namespace {
constexpr const char* sourceFile = "UseCases/RemoveActivitiesUpdatedFromLocalStorageUseCase";
using Activities = std::vector<std::shared_ptr<VexloContainer::Activity>>;

UseCaseError storeError(const VexloContainer::Error& error)
{
    return UseCaseErrors::from(error);
}
} // namespace

/// The removed activities with the identifiers they had, read before their records went.
struct RemoveActivitiesUpdatedFromLocalStorageUseCaseImpl::Removed {
    Activities activities;
    std::vector<Foundation::Uuid> uuids;
};

RemoveActivitiesUpdatedFromLocalStorageUseCaseImpl::RemoveActivitiesUpdatedFromLocalStorageUseCaseImpl(
    std::shared_ptr<VexloContainer::ActivityCoreDataProvider> provider, VexloContainer::Uuid userId,
    ActivityUseCasesContainer& container, ManagerStates& managerStates,
    std::shared_ptr<VexloContainer::ObjectContext> context, Dispatch::Scheduler& main)
    : m_provider(std::move(provider)), m_userId(userId),
      m_deleteLocalStorage(container.getDeleteLocalActivitiesUseCase()), m_managerStates(&managerStates),
      m_context(std::move(context)), m_main(&main)
{}

Reactive::AnyPublisher<RemoveActivitiesUpdatedFromLocalStorageUseCaseImpl::Removed, UseCaseError>
RemoveActivitiesUpdatedFromLocalStorageUseCaseImpl::removal()
{
    // The steps capture these shared pointers instead of `this`, so a chain under way does not
    // depend on the use case still existing.
    auto deleteLocalStorage = m_deleteLocalStorage;
    auto context = m_context;
    return m_provider->fetchActitivitiesUploaded(m_userId)
        .mapError(storeError)
        .flatMap([deleteLocalStorage](const Activities& activities) -> Reactive::AnyPublisher<Removed, UseCaseError> {
            Removed removed{activities, ActivityValues::activityUuids(activities)};
            if (activities.empty()) {
                // An empty fetch skips the deletion but still sends a value on to the save step,
                // so `execute()` reports a deletion with an empty identifier list.
                return Reactive::Just(std::move(removed)).setFailureType<UseCaseError>();
            }
            // `collect()` waits for the deletion to finish and yields a single value however many
            // it sent; without it, each of them would start its own save below.
            return deleteLocalStorage->execute(activities)
                .collect()
                .map([removed = std::move(removed)](const std::vector<Reactive::Void>&) { return removed; });
        })
        .flatMap([context](const Removed& removed) {
            // The list goes on only after the save has succeeded. A failed fetch, deletion or save
            // ends the chain with an error and no removed list.
            return VexloDomain::ObjectContextPublishers::saveObjectsPublisher(context, removed.activities)
                .mapError(storeError)
                .map([removed](const Activities&) { return removed; });
        })
        .receiveOn(*m_main);
}

Reactive::AnyPublisher<Activities, UseCaseError> RemoveActivitiesUpdatedFromLocalStorageUseCaseImpl::publisher()
{
    return removal().map([](const Removed& removed) { return removed.activities; });
}

Reactive::AnyCancellable RemoveActivitiesUpdatedFromLocalStorageUseCaseImpl::execute(RegisterReferences reference)
{
    std::weak_ptr<RemoveActivitiesUpdatedFromLocalStorageUseCaseImpl> weak = weak_from_this();
    return removal().sink(
        Reactive::whileAlive(
            weak,
            [reference](RemoveActivitiesUpdatedFromLocalStorageUseCaseImpl& self,
                        const Reactive::Completion<UseCaseError>& completion) {
                // Success is only logged, since the value callback has already reported the
                // removal; a failure brings no value, so the registry has to be written here.
                if (completion.isFailure()) {
                    UseCaseErrors::log(completion.error(), sourceFile, "execute(reference:)");
                    self.m_managerStates->update(VexloDezedozStates::failure(reference, completion.error()));
                    return;
                }
                UseCaseErrors::debug("Finished removeActivityFromLocalStorage", sourceFile, "execute(reference:)");
            }),
        Reactive::whileAlive(
            weak, [reference](RemoveActivitiesUpdatedFromLocalStorageUseCaseImpl& self, const Removed& removed) {
                self.m_managerStates->update(VexloDezedozStates::deletedAnyActivities(reference, removed.uuids));
            }));
}

} // namespace VexloUseCases
