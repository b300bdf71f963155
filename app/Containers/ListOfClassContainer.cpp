#include "Containers/ListOfClassContainer.h"

#include "Catalogue/FilterDurationService.h"
#include "Catalogue/FilterInstructorService.h"
#include "Catalogue/FilterLanguageService.h"
#include "Catalogue/FilterLevelService.h"
#include "Catalogue/FiltersService.h"
#include "Containers/AppContainer.h"
#include "Containers/AppContext.h"
#include "Dispatch/Scheduler.h"
#include "Domain/AuthenticationAdapter.h"
#include "Domain/InstructorService.h"
#include "Domain/MediaApiPagination.h"
#include "Domain/MediaItemService.h"
#include "Domain/PaginationService.h"
#include "VexloContainer/MediaItemCoreDataProvider.h"
#include "VexloDezedozApi/DezedozClient.h"
#include "VexloDezedozApi/MediaItemApiProviderImpl.h"
#include "VexloHttpFetcher/Client.h"

namespace VexloContainers {

ListOfClassContainer::ListOfClassContainer(Dependencies dependencies)
    : m_managerAnalyticsService(&dependencies.appContainer.managerAnalyticsService())
{
    auto& appContainer = dependencies.appContainer;
    auto& main = dependencies.main;
    const auto& client = appContainer.client();
    const auto mainContext = appContainer.getMainObjectContext();
    const auto backgroundContext = appContainer.backgroundContext();
    // Tokens are read at each request: the adapter stands for the session, not a copy of it.
    auto authentication = std::make_shared<VexloDomain::AuthenticationAdapter>(appContainer.authentication());
    auto dezedoz = std::make_shared<const VexloDezedozApi::DezedozClient>(client);

    auto instructors = std::make_shared<VexloDomain::InstructorService>(
        VexloDomain::InstructorService::Dependencies{dezedoz, authentication, mainContext, backgroundContext,
                                                     client->fetcher()},
        main);
    m_paginationServiceMedia = std::make_shared<VexloDomain::PaginationService>(
        std::make_shared<VexloDomain::MediaApiPagination>(dezedoz, authentication, main), main);
    m_mediaItemServiceListOfClass =
        std::make_shared<VexloDomain::MediaItemService>(VexloDomain::MediaItemService::Dependencies{
            client, std::make_shared<VexloDezedozApi::MediaItemApiProviderImpl>(*client),
            std::make_shared<VexloContainer::MediaItemCoreDataProviderImpl>(appContainer.id(), backgroundContext,
                                                                            mainContext),
            mainContext, backgroundContext});
    m_filtersService = std::make_shared<VexloCatalogue::FiltersService>(
        std::make_shared<VexloCatalogue::FilterDurationService>(),
        std::make_shared<VexloCatalogue::FilterLevelService>(),
        std::make_shared<VexloCatalogue::FilterLanguageService>(),
        VexloCatalogue::FilterInstructorService::make(std::move(instructors), mainContext));
}

ListOfClassContainer::~ListOfClassContainer() = default;

VexloCatalogue::ListOfClassViewModel::Dependencies ListOfClassContainer::getListOfClassViewModelDependencies() const
{
    return {m_mediaItemServiceListOfClass, m_paginationServiceMedia, m_filtersService, m_managerAnalyticsService};
}

void ListOfClassContainer::stop()
{
    m_paginationServiceMedia->cancel();
    m_filtersService->cancel();
    m_mediaItemServiceListOfClass->cancelSubscribers();
}

} // namespace VexloContainers
