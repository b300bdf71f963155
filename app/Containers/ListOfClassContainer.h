#pragma once

#include <memory>

#include "Catalogue/ListOfClassViewModel.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloAnalytics {
class ManagerAnalyticsService;
}
namespace VexloCatalogue {
class FiltersService;
}
namespace VexloDomain {
class MediaItemService;
class PaginationService;
} // namespace VexloDomain

namespace VexloContainers {

class AppContainer;

/// The class catalogue's long-lived services for one signed-in rider: its own media-item
/// service (the stored classes under the catalogue's predicates), its paginator of the training
/// service's class list and the aggregate of its four filters. The application container keeps
/// it from the first request to its reset, so a catalogue screen that is left and built again
/// finds the same filters, pages and predicates. Creation connects nothing.
/// Thread contract: main thread only; the application container outlives it.
class ListOfClassContainer {
public:
    struct Dependencies {
        /// The rider's container, which keeps this one: its client, contexts and session.
        AppContainer& appContainer;
        /// Where the paging, the instructors and the filters deliver.
        Dispatch::Scheduler& main;
    };

    explicit ListOfClassContainer(Dependencies dependencies);
    ~ListOfClassContainer();
    ListOfClassContainer(const ListOfClassContainer&) = delete;
    ListOfClassContainer& operator=(const ListOfClassContainer&) = delete;

    [[nodiscard]] const std::shared_ptr<VexloDomain::MediaItemService>& mediaItemServiceListOfClass() const
    {
        return m_mediaItemServiceListOfClass;
    }
    [[nodiscard]] const std::shared_ptr<VexloDomain::PaginationService>& paginationServiceMedia() const
    {
        return m_paginationServiceMedia;
    }
    [[nodiscard]] const std::shared_ptr<VexloCatalogue::FiltersService>& filtersService() const
    {
        return m_filtersService;
    }
    [[nodiscard]] VexloAnalytics::ManagerAnalyticsService& managerAnalyticsService() const
    {
        return *m_managerAnalyticsService;
    }

    /// What a new catalogue view model is built from: the services above, not the container.
    [[nodiscard]] VexloCatalogue::ListOfClassViewModel::Dependencies getListOfClassViewModelDependencies() const;

    /// Cancels the paginator, stops the filters for good and cancels the media-item service's
    /// subscriptions (the rider signed out).
    void stop();

private:
    VexloAnalytics::ManagerAnalyticsService* m_managerAnalyticsService;
    std::shared_ptr<VexloDomain::MediaItemService> m_mediaItemServiceListOfClass;
    std::shared_ptr<VexloDomain::PaginationService> m_paginationServiceMedia;
    std::shared_ptr<VexloCatalogue::FiltersService> m_filtersService;
};

} // namespace VexloContainers
