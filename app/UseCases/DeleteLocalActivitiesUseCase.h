#pragma once

#include <memory>
#include <vector>

#include "Reactive/AnyPublisher.h"
#include "Reactive/Void.h"
#include "UseCases/VexloDezedozStates.h"

namespace VexloContainer {
class Activity;
class ActivityCoreDataProvider;
} // namespace VexloContainer

namespace VexloUseCases {

/// Deletes several activities from the local store only, without reporting: the records are
/// gone when the call returns; the publisher carries the outcome.
/// Thread contract: any thread (the store provider's own).
class DeleteLocalActivitiesUseCase {
public:
    virtual ~DeleteLocalActivitiesUseCase() = default;
    [[nodiscard]] virtual Reactive::AnyPublisher<Reactive::Void, UseCaseError>
    execute(const std::vector<std::shared_ptr<VexloContainer::Activity>>& activities) = 0;
};

class DeleteLocalActivitiesUseCaseImpl final : public DeleteLocalActivitiesUseCase {
public:
    explicit DeleteLocalActivitiesUseCaseImpl(
        std::shared_ptr<VexloContainer::ActivityCoreDataProvider> storeRepository);

    [[nodiscard]] Reactive::AnyPublisher<Reactive::Void, UseCaseError>
    execute(const std::vector<std::shared_ptr<VexloContainer::Activity>>& activities) override;

private:
    std::shared_ptr<VexloContainer::ActivityCoreDataProvider> m_storeRepository;
};

} // namespace VexloUseCases
