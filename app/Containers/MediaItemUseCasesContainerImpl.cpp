#include "Containers/MediaItemUseCasesContainerImpl.h"

#include <utility>

#include "Containers/AppContainer.h"
#include "Containers/MediaItemContainer.h"
#include "UseCases/GetDetailMediaItem.h"
#include "UseCases/GetRandomClass.h"
#include "UseCases/GetWeekMediaItem.h"
#include "VexloAuth/Authentication.h"
#include "VexloDezedozApi/MediaItemApiProviderImpl.h"

namespace VexloContainers {

MediaItemUseCasesContainerImpl::MediaItemUseCasesContainerImpl(AppContainer& appContainer)
    : m_client(appContainer.client()), m_managerStates(&appContainer.managerStates()),
      m_authentication(&appContainer.authentication()),
      m_mediaItemApiProvider(appContainer.getMediaItemContainer()->getMediaItemApiProvider()),
      m_backgroundContext(appContainer.backgroundContext()), m_main(&appContainer.mainScheduler())
{}

std::optional<MediaItemUseCasesContainerImpl::Tokens> MediaItemUseCasesContainerImpl::tokens() const
{
    auto accessToken = m_authentication->getAccesstoken();
    if (!accessToken) {
        return std::nullopt;
    }
    auto refreshToken = m_authentication->getRefreshToken();
    if (!refreshToken) {
        return std::nullopt;
    }
    return Tokens{std::move(*accessToken), std::move(*refreshToken)};
}

std::shared_ptr<VexloUseCases::GetWeekMediaItem> MediaItemUseCasesContainerImpl::getGetWeekMediaItemUseCase()
{
    auto session = tokens();
    if (!session) {
        return nullptr;
    }
    return std::make_shared<VexloUseCases::GetWeekMediaItemImpl>(*m_client, std::move(session->access),
                                                                 std::move(session->refresh));
}

std::shared_ptr<VexloUseCases::GetDetailMediaItem> MediaItemUseCasesContainerImpl::getGetDetailMediaItemUseCase()
{
    return std::make_shared<VexloUseCases::GetDetailMediaItemImpl>(m_mediaItemApiProvider, *m_managerStates,
                                                                   m_backgroundContext, *m_main);
}

std::shared_ptr<VexloUseCases::GetRandomClass> MediaItemUseCasesContainerImpl::getGetRandomClassUseCase()
{
    auto session = tokens();
    if (!session) {
        return nullptr;
    }
    auto provider = std::dynamic_pointer_cast<const VexloDezedozApi::MediaItemApiProviderImpl>(m_mediaItemApiProvider);
    if (!provider) {
        return nullptr;
    }
    return std::make_shared<VexloUseCases::GetRandomClassImpl>(std::move(provider), std::move(session->access),
                                                               std::move(session->refresh), m_backgroundContext);
}

} // namespace VexloContainers
