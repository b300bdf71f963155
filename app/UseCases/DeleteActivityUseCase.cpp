#include "UseCases/DeleteActivityUseCase.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "Dispatch/Scheduler.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/ActivityValues.h"
#include "UseCases/UseCaseErrors.h"

namespace VexloUseCases {
namespace {
constexpr const char* sourceFile = "UseCases/DeleteActivityUseCase";
constexpr const char* function = "execute(activity:reference:deletedActivities:)";
} // namespace

DeleteActivityUseCaseImpl::DeleteActivityUseCaseImpl(
    std::shared_ptr<const VexloDezedozApi::ActivityApiProvider> apiRepository,
    std::shared_ptr<DeleteLocalActivityUseCase> deleteLocalActivityUseCase, ManagerStates& managerStates,
    Dispatch::Scheduler& main)
    : m_managerStates(&managerStates), m_apiRepository(std::move(apiRepository)),
      m_deleteLocalActivityUseCase(std::move(deleteLocalActivityUseCase)), m_main(&main)
{}

Reactive::AnyCancellable DeleteActivityUseCaseImpl::execute(const std::shared_ptr<VexloContainer::Activity>& activity,
                                                            RegisterReferences reference,
                                                            std::vector<VexloContainer::Date>& deletedActivities)
{
    const auto uuid = ActivityValues::activityUuid(activity);
    m_managerStates->update(VexloDezedozStates::withElement(VexloDezedozStates::Kind::deleting, reference, uuid));
    const auto startTime = ActivityValues::startTime1970(activity);
    if (startTime) {
        deletedActivities.push_back(*startTime);
    }

    using Deletion = Reactive::AnyPublisher<Reactive::Void, UseCaseError>;
    std::optional<Deletion> deletion;
    if (uuid) {
        // The service's answer joins `main` first, so a failure cancels the local part there and
        // its `empty` report is made on the main thread.
        auto remote = m_apiRepository->deleteActivity(*uuid)
                          .mapError([](const VexloDezedozApi::Error& error) { return UseCaseErrors::from(error); })
                          .receiveOn(*m_main);
        if (ActivityValues::isUploaded(activity)) {
            // The service holds it: the record goes only once the service has said yes.
            auto local = m_deleteLocalActivityUseCase;
            deletion = remote.flatMap(
                [local, activity, reference](const Reactive::Void&) { return local->publisher(activity, reference); });
        } else {
            deletion = remote.merge(m_deleteLocalActivityUseCase->publisher(activity, reference));
        }
    } else {
        deletion = m_deleteLocalActivityUseCase->publisher(activity, reference);
    }
    std::weak_ptr<DeleteActivityUseCaseImpl> weak = weak_from_this();
    auto* hidden = &deletedActivities;
    return deletion->receiveOn(*m_main).sink(
        Reactive::whileAlive(
            weak,
            [reference, startTime, hidden](DeleteActivityUseCaseImpl& self,
                                           const Reactive::Completion<UseCaseError>& completion) {
                if (!completion.isFailure()) {
                    UseCaseErrors::debug("DeleteActivityUseCase Finished", sourceFile, function);
                    return;
                }
                if (startTime) {
                    // The activity may still be on the service: the lists show it again.
                    if (auto found = std::find(hidden->begin(), hidden->end(), *startTime); found != hidden->end()) {
                        hidden->erase(found);
                    }
                }
                self.m_managerStates->update(VexloDezedozStates::failure(reference, completion.error()));
                UseCaseErrors::log(completion.error(), sourceFile, function);
            }),
        Reactive::whileAlive(weak, [reference, uuid](DeleteActivityUseCaseImpl& self, const Reactive::Void&) {
            self.m_managerStates->update(
                VexloDezedozStates::withElement(VexloDezedozStates::Kind::deleted, reference, uuid));
        }));
}

} // namespace VexloUseCases
