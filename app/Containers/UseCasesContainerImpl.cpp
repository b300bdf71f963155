#include "Containers/UseCasesContainerImpl.h"

#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"

namespace VexloContainers {

UseCasesContainerImpl::UseCasesContainerImpl(AppContainer& appContainer, AppContext& appContext)
    : m_appContainer(&appContainer), m_appContext(&appContext)
{}

std::shared_ptr<VexloDomain::ActivityUseCasesContainerType> UseCasesContainerImpl::getActivityUseCasesContainer()
{
    auto provider = m_appContainer->getActivityApiProvider();
    auto* factories = m_appContext->useCases();
    if (!provider || !factories) {
        return nullptr;
    }
    return factories->makeActivityUseCasesContainer(*m_appContainer, std::move(provider));
}

std::shared_ptr<UserUseCasesContainer> UseCasesContainerImpl::getUserUseCasesContainer()
{
    return m_appContext->getUserUseCasesContainer();
}

std::shared_ptr<StartUpStep> UseCasesContainerImpl::getInstructorsUseCase()
{
    auto* factories = m_appContext->useCases();
    return factories ? factories->makeGetInstructorsUseCase(*m_appContext) : nullptr;
}

std::shared_ptr<StartUpStep> UseCasesContainerImpl::getRemoveActivitiesUpdatedUseCase()
{
    auto* factories = m_appContext->useCases();
    return factories ? factories->makeRemoveActivitiesUpdatedUseCase(*m_appContainer) : nullptr;
}

} // namespace VexloContainers
