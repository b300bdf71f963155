/*
 * Deletes one ride and keeps the visible lists in step while it runs. The ride is announced as
 * being deleted and its start time is added to the caller's list of hidden rides before any
 * request is made. The path then depends on the ride: with no identifier only the store is
 * touched, a ride held by the service is removed locally after the service accepts, and others are
 * removed without waiting. The result arrives on the main scheduler, where a failure takes the
 * start time out of the list again.
 */
#include "UseCases/DeleteActivityUseCase.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "Dispatch/Scheduler.h"
#include "Reactive/Just.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/UseCaseErrors.h"
#include "VexloContainer/Activity.h"

namespace VexloUseCases {
namespace {
constexpr const char* sourceFile = "UseCases/DeleteActivityUseCase";
constexpr const char* function = "execute(activity:reference:deletedActivities:)";
} // namespace

DeleteActivityUseCaseImpl::DeleteActivityUseCaseImpl(
    std::shared_ptr<VexloContainer::ObjectContext> mainContext,
    std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> apiRepository,
    std::shared_ptr<DeleteLocalActivityUseCase> deleteLocalActivityUseCase, ManagerStates& managerStates,
    Dispatch::Scheduler& main)
    : m_mainContext(std::move(mainContext)), m_managerStates(&managerStates), m_apiRepository(std::move(apiRepository)),
      m_deleteLocalActivityUseCase(std::move(deleteLocalActivityUseCase)), m_main(&main)
{}

Reactive::AnyCancellable DeleteActivityUseCaseImpl::execute(const VexloDomain::RideIdentity& ride,
                                                            RegisterReferences reference,
                                                            std::vector<VexloContainer::Date>& deletedActivities,
                                                            UseCaseOutcome done)
{
    // Converts the ride's identifier by its bytes into the type used by the service and the
    // states; a ride without one stays nullopt here and in the reports.
    const auto uuid = ride.activityUuid.transform([](const auto& value) { return Foundation::Uuid(value.bytes()); });
    m_managerStates->update(VexloDezedozStates::withElement(VexloDezedozStates::Kind::deleting, reference, uuid));
    const auto startTime = ride.startTime1970;
    deletedActivities.push_back(startTime);

    using Deletion = Reactive::AnyPublisher<Reactive::Void, UseCaseError>;
    auto local = m_deleteLocalActivityUseCase;
    auto mainContext = m_mainContext;
    // The record as the store holds it when the local part runs; none: nothing left to remove.
    const auto removeStored = [local, mainContext, ride, reference]() -> Deletion {
        const auto stored = mainContext ? ride.find(*mainContext) : nullptr;
        if (!stored) {
            return Reactive::Just(Reactive::Void{}).setFailureType<UseCaseError>();
        }
        return local->publisher(stored, reference);
    };
    const auto stored = m_mainContext ? ride.find(*m_mainContext) : nullptr;
    // The stored record decides when there is one, as it may be newer than the ride given. If the
    // ride was taken before its upload but the record now has an address, this is true and the
    // service is asked first. The ride's own flag counts only when no record is found.
    const bool heldByService = stored ? stored->activityUrl().has_value() : ride.isUploaded();
    std::optional<Deletion> deletion;
    if (uuid) {
        // The service's answer joins `main` first, so a failure cancels the local part there and
        // its `empty` report is made on the main thread.
        auto remote = m_apiRepository->deleteActivity(*uuid)
                          .mapError([](const VexloDezedozApi::Error& error) { return UseCaseErrors::from(error); })
                          .receiveOn(*m_main);
        if (heldByService) {
            // The service holds it: the record goes only once the service has said yes.
            deletion = remote.flatMap([removeStored](const Reactive::Void&) { return removeStored(); });
        } else {
            // Here the record is looked up during this call, unlike the branch above, where the
            // lookup waits for the answer. Merging lets one completion stand for both parts.
            deletion = remote.merge(removeStored());
        }
    } else {
        // The service can only be asked by identifier, so without one the local removal is the
        // whole deletion.
        deletion = removeStored();
    }
    std::weak_ptr<DeleteActivityUseCaseImpl> weak = weak_from_this();
    // The caller's list is reached by address from the completion handler, so it must stay alive
    // and in place for as long as the run can still complete.
    auto* hidden = &deletedActivities;
    return deletion->receiveOn(*m_main).sink(
        Reactive::whileAlive(
            weak,
            [reference, startTime, hidden, done](DeleteActivityUseCaseImpl& self,
                                                 const Reactive::Completion<UseCaseError>& completion) {
                if (!completion.isFailure()) {
                    UseCaseErrors::debug("DeleteActivityUseCase Finished", sourceFile, function);
                    if (done) {
                        done(std::nullopt);
                    }
                    // On success the start time stays in the hidden list; only a failure takes it
                    // out.
                    return;
                }
                // The ride may still be on the service: the lists show it again.
                if (auto found = std::find(hidden->begin(), hidden->end(), startTime); found != hidden->end()) {
                    // Removes a single entry, matching the one added by this run: with start times
                    // 10:00, 11:00, 10:00 and a failed ride of 10:00, the list becomes 11:00,
                    // 10:00, so another run's entry for the same time remains. An entry that is
                    // already gone is no error.
                    hidden->erase(found);
                }
                self.m_managerStates->update(VexloDezedozStates::failure(reference, completion.error()));
                UseCaseErrors::log(completion.error(), sourceFile, function);
                if (done) {
                    done(completion.error());
                }
            }),
        Reactive::whileAlive(weak, [reference, uuid](DeleteActivityUseCaseImpl& self, const Reactive::Void&) {
            // Made for a value, not for the completion, so `deleted` is reported before `done` is
            // told of the success. In the merged case the service's answer and the local removal
            // can each bring a value, so the same report may be repeated.
            self.m_managerStates->update(
                VexloDezedozStates::withElement(VexloDezedozStates::Kind::deleted, reference, uuid));
        }));
}

} // namespace VexloUseCases
