#pragma once

#include <memory>
#include <optional>

#include "VexloContainer/Activity.h"
#include "VexloContainer/FetchRequest.h"

namespace Dispatch {
class Scheduler;
}

namespace VexloDomain {
class ActivityServiceType;
class PaginationService;
} // namespace VexloDomain
namespace VexloHistory {
class HistoryViewModel;
}

namespace VexloContainers {

class AppContainer;
class UseCasesContainer;

/// The training history's dependencies for the session, kept by the rider's container from the
/// first request until its reset: the history's paging of the rider's activities from the
/// training service (50 a page, built with the container, so every history screen of the session
/// goes on from the pages already stored), the request of the rider's stored activities (built
/// at the first read, then kept), the use-case container it was made with and the session's
/// activity service; each history view model is made afresh over them.
/// Thread contract: the main thread; the application container outlives it.
class HistoryContainer {
public:
    struct Dependencies {
        /// The rider's container, which keeps this one: the rider, the client and the session.
        AppContainer& appContainer;
        /// Where the paging delivers.
        Dispatch::Scheduler& main;
        /// The use cases the history's view models run, kept for the session.
        std::shared_ptr<UseCasesContainer> useCasesContainer;
        /// The session's activity service.
        std::shared_ptr<VexloDomain::ActivityServiceType> activityService;
    };

    explicit HistoryContainer(Dependencies dependencies);

    /// A new view model over the kept paging, activities request and use cases.
    [[nodiscard]] std::shared_ptr<VexloHistory::HistoryViewModel> getHistoryViewModel();
    /// The rider's stored activities, newest first.
    [[nodiscard]] const VexloContainer::FetchRequest<VexloContainer::Activity>& fetchActivities();

    [[nodiscard]] const std::shared_ptr<VexloDomain::PaginationService>& historyPagination() const
    {
        return m_historyPagination;
    }
    [[nodiscard]] const std::shared_ptr<UseCasesContainer>& useCasesContainer() const { return m_useCasesContainer; }
    [[nodiscard]] const std::shared_ptr<VexloDomain::ActivityServiceType>& activityService() const
    {
        return m_activityService;
    }

    /// The session ends: the paging is cancelled, then the activity service stopped.
    void stop();

private:
    AppContainer* m_appContainer;
    std::shared_ptr<UseCasesContainer> m_useCasesContainer;
    std::shared_ptr<VexloDomain::ActivityServiceType> m_activityService;
    std::shared_ptr<VexloDomain::PaginationService> m_historyPagination;
    std::optional<VexloContainer::FetchRequest<VexloContainer::Activity>> m_fetchActivities;
};

} // namespace VexloContainers
