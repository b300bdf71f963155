/*
 * Hands a list of activities to the store provider for removal and turns a store error into a
 * `UseCaseError`; success passes through unchanged, and nothing is reported to the screen.
 */
#include "UseCases/DeleteLocalActivitiesUseCase.h"

#include <utility>

#include "UseCases/UseCaseErrors.h"
#include "VexloContainer/ActivityCoreDataProvider.h"

namespace VexloUseCases {

DeleteLocalActivitiesUseCaseImpl::DeleteLocalActivitiesUseCaseImpl(
    std::shared_ptr<VexloContainer::ActivityCoreDataProvider> storeRepository)
    : m_storeRepository(std::move(storeRepository))
{}

Reactive::AnyPublisher<Reactive::Void, UseCaseError>
DeleteLocalActivitiesUseCaseImpl::execute(const std::vector<std::shared_ptr<VexloContainer::Activity>>& activities)
{
    return m_storeRepository->remove(activities).mapError([](const VexloContainer::Error& error) {
        return UseCaseErrors::from(error);
    });
}

} // namespace VexloUseCases
