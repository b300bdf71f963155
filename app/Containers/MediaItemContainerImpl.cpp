#include "Containers/MediaItemContainerImpl.h"

#include <utility>

#include "Catalogue/DetailMediaItemViewModel.h"
#include "Containers/AppContainer.h"
#include "Containers/MediaItemUseCasesContainerImpl.h"
#include "Dispatch/Scheduler.h"
#include "Domain/AuthenticationAdapter.h"
#include "Domain/MediaApiPagination.h"
#include "Domain/MediaItemBasicService.h"
#include "Domain/MediaItemService.h"
#include "Domain/PaginationService.h"
#include "UseCases/GetDetailMediaItem.h"
#include "UseCases/InstructorUseCases.h"
#include "VexloContainer/MediaItemCoreDataProvider.h"
#include "VexloDezedozApi/DezedozClient.h"
#include "VexloDezedozApi/MediaItemApiProviderImpl.h"
#include "VexloHttpFetcher/Client.h"

namespace VexloContainers {

MediaItemContainerImpl::MediaItemContainerImpl(Dependencies dependencies)
    : m_appContainer(&dependencies.appContainer), m_main(&dependencies.main)
{}

std::shared_ptr<VexloDomain::MediaItemService> MediaItemContainerImpl::getMediaItemService()
{
    return std::make_shared<VexloDomain::MediaItemService>(VexloDomain::MediaItemService::Dependencies{
        m_appContainer->client(), getMediaItemApiProvider(), getMediaItemCoreDataProvider(),
        m_appContainer->getMainObjectContext(), m_appContainer->backgroundContext()});
}

std::shared_ptr<VexloDezedozApi::MediaItemApiProvider> MediaItemContainerImpl::getMediaItemApiProvider()
{
    return std::make_shared<VexloDezedozApi::MediaItemApiProviderImpl>(*m_appContainer->client());
}

std::shared_ptr<VexloContainer::MediaItemCoreDataProvider> MediaItemContainerImpl::getMediaItemCoreDataProvider()
{
    return std::make_shared<VexloContainer::MediaItemCoreDataProviderImpl>(
        m_appContainer->id(), m_appContainer->backgroundContext(), m_appContainer->getMainObjectContext());
}

std::shared_ptr<VexloDomain::PaginationService> MediaItemContainerImpl::getPaginationService()
{
    auto& main = *m_main;
    // Tokens are read at each page: the adapter stands for the session, not a copy of it.
    return std::make_shared<VexloDomain::PaginationService>(
        std::make_shared<VexloDomain::MediaApiPagination>(
            std::make_shared<const VexloDezedozApi::DezedozClient>(m_appContainer->client()),
            std::make_shared<VexloDomain::AuthenticationAdapter>(m_appContainer->authentication()), main),
        main);
}

std::shared_ptr<VexloDomain::MediaItemBasicService>
MediaItemContainerImpl::getMediaItemBasicService(std::shared_ptr<VexloContainer::MediaItem> mediaItem)
{
    return std::make_shared<VexloDomain::MediaItemBasicService>(
        VexloDomain::MediaItemBasicService::Dependencies{m_appContainer->client(), getMediaItemApiProvider(),
                                                         m_appContainer->getMainObjectContext(),
                                                         m_appContainer->backgroundContext()},
        std::move(mediaItem));
}

std::shared_ptr<MediaItemUseCasesContainer>
MediaItemContainerImpl::getMediaItemUseCasesContainer(AppContainer& appContainer)
{
    return std::make_shared<MediaItemUseCasesContainerImpl>(appContainer);
}

std::shared_ptr<VexloCatalogue::DetailMediaItemViewModel>
MediaItemContainerImpl::getDetailMediaItemViewModel(const VexloComponents::MediaItemAndAnalytics& mediaItemAndAnalytics,
                                                    AppContainer& appContainer)
{
    auto& media = *appContainer.getMediaItemContainer();
    const auto background = appContainer.backgroundContext();
    return VexloCatalogue::DetailMediaItemViewModel::make(
        mediaItemAndAnalytics,
        {media.getMediaItemService(), media.getPaginationService(), background,
         [useCases = getMediaItemUseCasesContainer(appContainer)] { return useCases->getGetDetailMediaItemUseCase(); },
         std::make_shared<VexloUseCases::GetInstructorUseCaseImpl>(background),
         &appContainer.managerAnalyticsService()},
        *m_main);
}

} // namespace VexloContainers
