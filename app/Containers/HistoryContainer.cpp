/*
 * Wires the history's paging once, in the constructor, and gives that same object to each view
 * model made later. The constructor reads the rider, the client and the authentication from the
 * application container, so these must be in place before it runs. Later calls go back to that
 * container for contexts and services, while the activities request is filled in at its first
 * read. `stop` acts on the same paging and activity service that the view models were given.
 */
#include "Containers/HistoryContainer.h"

#include <utility>

#include "Analytics/ActivityAnalyticsDelete.h"
#include "Containers/AppContainer.h"
#include "Containers/UseCasesContainer.h"
#include "Dispatch/Scheduler.h"
#include "Domain/ActivityApiPagination.h"
#include "Domain/ActivityService.h"
#include "Domain/AuthenticationAdapter.h"
#include "Domain/PaginationService.h"
#include "History/HistoryViewModel.h"
#include "VexloContainer/User.h"
#include "VexloDezedozApi/DezedozClient.h"

namespace VexloContainers {

HistoryContainer::HistoryContainer(Dependencies dependencies)
    : m_appContainer(&dependencies.appContainer), m_useCasesContainer(std::move(dependencies.useCasesContainer)),
      m_activityService(std::move(dependencies.activityService))
{
    // The member initialisers have already moved the two shared pointers out of `dependencies`;
    // the references taken here were not moved and remain usable.
    auto& appContainer = dependencies.appContainer;
    auto& main = dependencies.main;
    const auto& user = appContainer.user();
    // Tokens are read at each request: the adapter stands for the session, not a copy of it.
    m_historyPagination = std::make_shared<VexloDomain::PaginationService>(
        std::make_shared<VexloDomain::ActivityApiPagination>(
            VexloDomain::ActivityApiPagination::Rider{user->uuid(), user->username()},
            std::make_shared<const VexloDezedozApi::DezedozClient>(appContainer.client()),
            std::make_shared<VexloDomain::AuthenticationAdapter>(appContainer.authentication()), main),
        main);
}

std::shared_ptr<VexloHistory::HistoryViewModel> HistoryContainer::getHistoryViewModel()
{
    auto& container = *m_appContainer;
    // The state registry, the analytics service and the deleted activities go in as plain
    // addresses, so what they point to must outlive the view model.
    return VexloHistory::HistoryViewModel::make({.rider = container.id(),
                                                 .mainContext = container.getMainObjectContext(),
                                                 .backgroundContext = container.backgroundContext(),
                                                 .managerStates = &container.managerStates(),
                                                 .useCases = m_useCasesContainer->getActivityUseCases(),
                                                 .activityService = m_activityService,
                                                 .paginationService = m_historyPagination,
                                                 .weekMinutesService = container.weekMinutesService(),
                                                 .user = container.user(),
                                                 .managerAnalyticsService = &container.managerAnalyticsService(),
                                                 .deletedActivities = &container.deletedActivities(),
                                                 .sendDeleteEvent =
                                                     [](const std::shared_ptr<VexloContainer::Activity>& activity) {
                                                         // The lambda captures nothing, so calling it does
                                                         // not depend on this container still being there.
                                                         VexloAnalytics::ActivityAnalyticsDelete(activity, true).send();
                                                     },
                                                 .fetchActivities = fetchActivities()},
                                                container.mainScheduler());
}

const VexloContainer::FetchRequest<VexloContainer::Activity>& HistoryContainer::fetchActivities()
{
    // The request is tied to the rider's id at the first call. Callers get a reference into this
    // member, which is valid only while this container lives.
    if (!m_fetchActivities) {
        m_fetchActivities = VexloContainer::Activity::defaultFetchRequest(m_appContainer->id());
    }
    return *m_fetchActivities;
}

void HistoryContainer::stop()
{
    m_historyPagination->cancel();
    // The activity service may be null, as it comes from the caller; the paging is created in the
    // constructor and needs no such test.
    if (m_activityService) {
        m_activityService->reset();
    }
}

} // namespace VexloContainers
