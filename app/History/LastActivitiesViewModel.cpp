#include "History/LastActivitiesViewModel.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "Analytics/ManagerAnalyticsService.h"
#include "Dispatch/Scheduler.h"
#include "Domain/ActivityQueries.h"
#include "Foundation/Url.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/ActivityUseCasesContainer.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/ObjectContext.h"

namespace VexloHistory {

using ActivityList = std::vector<std::shared_ptr<VexloContainer::Activity>>;

std::shared_ptr<LastActivitiesViewModel> LastActivitiesViewModel::make(Dependencies dependencies,
                                                                       Dispatch::Scheduler& main)
{
    return std::shared_ptr<LastActivitiesViewModel>(new LastActivitiesViewModel(std::move(dependencies), main));
}

LastActivitiesViewModel::LastActivitiesViewModel(Dependencies dependencies, Dispatch::Scheduler& main)
    : m_dependencies(std::move(dependencies)), m_main(main), m_kept(m_dependencies.deletedActivities)
{}

LastActivitiesViewModel::~LastActivitiesViewModel()
{
    LogCentral::Logger::debug("Deinit LastActivitiesViewModel", __FILE__, __func__, LogCentral::GenericLogIdentifier);
}

VexloContainer::FetchRequest<VexloContainer::Activity> LastActivitiesViewModel::lastActivitiesRequest() const
{
    static const std::vector<VexloContainer::Date> none;
    const auto& excluded = m_dependencies.deletedActivities ? *m_dependencies.deletedActivities : none;
    return VexloDomain::ActivityQueries::lastUploadedFetchRequest(m_dependencies.userId, fetchLimit, excluded);
}

void LastActivitiesViewModel::onAppear()
{
    m_onScreen = true;
    m_kept.startShowing();
    m_gridShown = false;
    m_list.cancel();
    if (!m_dependencies.mainContext) {
        return;
    }
    m_results = m_dependencies.mainContext->liveFetch(lastActivitiesRequest());
    m_list = m_results->publisher().receiveOn(m_main).sink(
        Reactive::whileAlive(weak_from_this(), &LastActivitiesViewModel::show));
}

void LastActivitiesViewModel::onDisappear()
{
    m_onScreen = false;
    m_gridShown = false;
    m_list.cancel();
    m_results.reset();
}

void LastActivitiesViewModel::show(const ActivityList& fetched)
{
    const auto listed = m_kept.keeping(fetched, activities.get());
    ActivityList shown(listed.begin(),
                       listed.begin() + static_cast<std::ptrdiff_t>(std::min(listed.size(), shownLimit)));
    // A kept ride's record has left the store and no longer reads its class: while the list
    // holds one and stays as it is, its cards are not made again. A list the store holds whole
    // is always assigned: a ride's class that arrived since changes its card.
    const bool keepsAny = std::ranges::any_of(
        shown, [&fetched](const auto& activity) { return !KeptRides::isListed(fetched, activity); });
    if (!keepsAny || shown != activities.get()) {
        activities = shown;
    }
    // The grid comes on screen with its first activity; the empty state starts no download, nor
    // does a change of the list while the grid stays.
    if (shown.empty()) {
        m_gridShown = false;
    } else if (m_onScreen && !m_gridShown) {
        m_gridShown = true;
        downloadIncompleteActivities(shown);
    }
}

void LastActivitiesViewModel::downloadIncompleteActivities(const ActivityList& list)
{
    if (!m_dependencies.backgroundContext) {
        return;
    }
    for (const auto& activity : list) {
        const auto url = activity ? activity->activityUrl() : std::nullopt;
        if (!url || activity->mediaItem()) {
            continue;
        }
        const auto useCases = m_dependencies.getActivityUseCases ? m_dependencies.getActivityUseCases() : nullptr;
        const auto parsed = Foundation::Url::parse(*url);
        const auto useCase = useCases && parsed ? useCases->getGetActivityUseCase(*parsed) : nullptr;
        if (!useCase) {
            continue;
        }
        m_useCases.push_back(useCase);
        m_subscribers.insert(useCase->execute(m_dependencies.backgroundContext, screen));
    }
}

VexloComponents::ActivityAndAnalytics
LastActivitiesViewModel::select(const std::shared_ptr<VexloContainer::Activity>& activity)
{
    using Constants = VexloAnalytics::ManagerAnalyticsService::Constants::ActivityDetails;
    return {activity, {{Constants::context, Constants::dashboardLastActivities}}};
}

} // namespace VexloHistory
