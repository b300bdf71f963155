/*
 * Fans a list of activities out to the single-activity upload, one publisher each, and merges the
 * results back into one list. It writes no state of its own.
 */
#include "UseCases/UploadActivitiesUseCase.h"

#include <utility>

#include "Reactive/Just.h"
#include "Reactive/MergeMany.h"

namespace VexloUseCases {

using ActivityList = std::vector<std::shared_ptr<VexloContainer::Activity>>;

UploadActivitiesUseCaseImpl::UploadActivitiesUseCaseImpl(std::shared_ptr<UploadActivityUseCase> uploadActivityUseCase,
                                                         ManagerStates& managerStates)
    : m_uploadActivityUseCase(std::move(uploadActivityUseCase)), m_managerStates(&managerStates)
{}

Reactive::AnyPublisher<ActivityList, UseCaseError> UploadActivitiesUseCaseImpl::execute(const ActivityList& activities,
                                                                                        RegisterReferences)
{
    if (activities.empty()) {
        // Finishes, so a caller waiting for the end of the work is not left waiting.
        return Reactive::Just(ActivityList{}).setFailureType<UseCaseError>();
    }
    std::vector<Reactive::AnyPublisher<std::shared_ptr<VexloContainer::Activity>, UseCaseError>> uploads;
    uploads.reserve(activities.size());
    for (const auto& activity : activities) {
        uploads.push_back(m_uploadActivityUseCase->execute(activity));
    }
    // `collect` holds the activities back until the last upload has finished, so subscribers get
    // one list, and after a failure no partial one. With three activities and the second failing,
    // only the error arrives.
    return Reactive::MergeMany(std::move(uploads)).collect();
}

} // namespace VexloUseCases
