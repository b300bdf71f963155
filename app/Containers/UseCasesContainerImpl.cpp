/*
 * Answers requests for use cases by building them over the rider's container or by passing them on
 * to the application context and its factories. The factories are looked up at each request, and a
 * request that needs them yields null while there are none.
 */
#include "Containers/UseCasesContainerImpl.h"

#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Containers/MediaItemUseCasesContainerImpl.h"
#include "Containers/UseCaseFactories.h"
#include "UseCases/InstructorUseCases.h"

namespace VexloContainers {

UseCasesContainerImpl::UseCasesContainerImpl(AppContainer& appContainer, AppContext& appContext)
    : m_appContainer(&appContainer), m_appContext(&appContext)
{}

std::shared_ptr<VexloUseCases::GetInstructorUseCase> UseCasesContainerImpl::getInstructorUseCase()
{
    // Needs neither the factories nor the activity provider, so it gives a use case even when the
    // activity getters below return null.
    return std::make_shared<VexloUseCases::GetInstructorUseCaseImpl>(m_appContainer->backgroundContext());
}

std::shared_ptr<MediaItemUseCasesContainer> UseCasesContainerImpl::getMediaItemUseCasesContainer()
{
    return std::make_shared<MediaItemUseCasesContainerImpl>(*m_appContainer);
}

// Taking a pointer to a factory method lets both activity getters share one set of checks. `Made`
// is deduced from that method's return type, and the call is still virtual, so it reaches the
// implementing class. The template can be defined here because its callers are in this file.
template <class Made>
std::shared_ptr<Made> UseCasesContainerImpl::activityUseCases(std::shared_ptr<Made> (UseCaseFactories::*make)(
    AppContainer&, std::shared_ptr<const VexloDezedozApi::ActivityApiProvider>))
{
    auto provider = m_appContainer->getActivityApiProvider();
    auto* factories = m_appContext->useCases();
    if (!provider || !factories) {
        return nullptr;
    }
    return (factories->*make)(*m_appContainer, std::move(provider));
}

std::shared_ptr<VexloDomain::ActivityUseCasesContainerType> UseCasesContainerImpl::getActivityUseCasesContainer()
{
    return activityUseCases(&UseCaseFactories::makeActivityUseCasesContainer);
}

std::shared_ptr<VexloUseCases::ActivityUseCasesContainer> UseCasesContainerImpl::getActivityUseCases()
{
    return activityUseCases(&UseCaseFactories::makeActivityUseCases);
}

std::shared_ptr<UserUseCasesContainer> UseCasesContainerImpl::getUserUseCasesContainer()
{
    // The application context supplies this set itself, so the factories are not consulted here.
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
    // The provider is not checked here: UseCaseLayer asks the container for it and returns null
    // without one.
    return factories ? factories->makeRemoveActivitiesUpdatedUseCase(*m_appContainer) : nullptr;
}

} // namespace VexloContainers
