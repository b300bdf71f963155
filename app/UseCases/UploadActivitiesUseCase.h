#pragma once

#include <memory>
#include <vector>

#include "Reactive/AnyPublisher.h"
#include "UseCases/ManagerStates.h"
#include "UseCases/UploadActivityUseCase.h"

namespace VexloUseCases {

/// Uploads several activities at once through the upload of one activity and publishes them
/// together, in the order their uploads finished; the first failure fails the whole and cancels
/// the uploads still running. An empty list publishes an empty list and finishes.
/// Thread contract: the main thread.
class UploadActivitiesUseCase {
public:
    virtual ~UploadActivitiesUseCase() = default;
    /// `reference` is not used: the caller reports.
    [[nodiscard]] virtual Reactive::AnyPublisher<std::vector<std::shared_ptr<VexloContainer::Activity>>, UseCaseError>
    execute(const std::vector<std::shared_ptr<VexloContainer::Activity>>& activities, RegisterReferences reference) = 0;
};

class UploadActivitiesUseCaseImpl final : public UploadActivitiesUseCase {
public:
    /// `managerStates` must outlive the use case.
    UploadActivitiesUseCaseImpl(std::shared_ptr<UploadActivityUseCase> uploadActivityUseCase,
                                ManagerStates& managerStates);

    [[nodiscard]] Reactive::AnyPublisher<std::vector<std::shared_ptr<VexloContainer::Activity>>, UseCaseError>
    execute(const std::vector<std::shared_ptr<VexloContainer::Activity>>& activities,
            RegisterReferences reference) override;

private:
    std::shared_ptr<UploadActivityUseCase> m_uploadActivityUseCase;
    ManagerStates* m_managerStates;
};

} // namespace VexloUseCases
