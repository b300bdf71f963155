#include "UseCases/UserUseCasesContainer.h"

#include "Dispatch/DispatchQueue.h"
#include "UseCases/LogoutUseCaseImpl.h"
#include "VexloApiUser/UserClient.h"

namespace VexloUseCases {

UserUseCasesContainerImpl::UserUseCasesContainerImpl(SessionContext& appContext) : m_appContext(&appContext) {}

std::shared_ptr<VexloDomain::GetProfileService> UserUseCasesContainerImpl::getGetProfileService()
{
    return std::make_shared<VexloDomain::GetProfileService>(m_appContext->userClient(), getLogoutUseCase(),
                                                            Dispatch::DispatchQueue::main());
}

std::shared_ptr<VexloDomain::LogoutUseCase> UserUseCasesContainerImpl::getLogoutUseCase()
{
    return std::make_shared<LogoutUseCaseImpl>(m_appContext->makeDoLogoutUserCase(), m_appContext->managerContainer(),
                                               *m_appContext);
}

std::shared_ptr<GetProfileUseCase> UserUseCasesContainerImpl::getGetProfileUseCase()
{
    return GetProfileUseCaseImpl::make(*m_appContext, getGetProfileService());
}

std::shared_ptr<RefreshTokenUseCase> UserUseCasesContainerImpl::getRefreshTokenUseCase()
{
    return RefreshTokenUseCaseImpl::make(*m_appContext);
}

} // namespace VexloUseCases
