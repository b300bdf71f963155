/*
 * Wires the user's use cases from one session context and one scheduler, caching nothing. The
 * getters build on each other: the profile use case needs the profile service, which in turn needs
 * a logout use case.
 */
#include "UseCases/UserUseCasesContainer.h"

#include "UseCases/LogoutUseCaseImpl.h"
#include "VexloApiUser/UserClient.h"

namespace VexloUseCases {

UserUseCasesContainerImpl::UserUseCasesContainerImpl(SessionContext& appContext, Dispatch::Scheduler& main)
    : m_appContext(&appContext), m_main(&main)
{}

std::shared_ptr<VexloDomain::GetProfileService> UserUseCasesContainerImpl::getGetProfileService()
{
    return std::make_shared<VexloDomain::GetProfileService>(m_appContext->userClient(), getLogoutUseCase(), *m_main);
}

std::shared_ptr<VexloDomain::LogoutUseCase> UserUseCasesContainerImpl::getLogoutUseCase()
{
    return std::make_shared<LogoutUseCaseImpl>(m_appContext->makeDoLogoutUserCase(), m_appContext->managerContainer(),
                                               *m_appContext, *m_main);
}

std::shared_ptr<GetProfileUseCase> UserUseCasesContainerImpl::getGetProfileUseCase()
{
    // The service and its logout use case are built before `make` runs, so they are created even
    // when the result is null.
    return GetProfileUseCaseImpl::make(*m_appContext, getGetProfileService(), *m_main);
}

std::shared_ptr<RefreshTokenUseCase> UserUseCasesContainerImpl::getRefreshTokenUseCase()
{
    return RefreshTokenUseCaseImpl::make(*m_appContext);
}

} // namespace VexloUseCases
