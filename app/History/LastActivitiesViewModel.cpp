/*
 * Turns a live fetch of stored activities into the dashboard's card rows. onAppear() resets the
 * state of the showing and subscribes; each list then reaches show() on the main scheduler, where
 * records become plain values, pass through m_kept and are cut to the shown limit before they are
 * published. The first non-empty list of a showing also starts the downloads of missing classes.
 * onDisappear() ends the subscription, and select() turns a row's identity back into a stored
 * record.
 */
#include "History/LastActivitiesViewModel.h"

#include <algorithm>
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
    // The constructor is private, so std::make_shared cannot reach it. A shared owner is needed
    // because the callbacks bind weak_from_this().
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
    // Static, so the reference below can bind to an empty list without copying the program's list.
    static const std::vector<VexloContainer::Date> none;
    const auto& excluded = m_dependencies.deletedActivities ? *m_dependencies.deletedActivities : none;
    return VexloDomain::ActivityQueries::lastUploadedFetchRequest(m_dependencies.userId, fetchLimit, excluded);
}

void LastActivitiesViewModel::onAppear()
{
    m_onScreen = true;
    // Must come before the subscription, so that the first list delivered is taken from the store
    // as it is and rows held from the last showing are dropped.
    m_kept.startShowing();
    if (deletionFailed.get()) {
        deletionFailed = false;
    }
    // Lets the next non-empty list count as the grid's arrival again, which starts the downloads
    // once more.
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
    std::vector<LastRide> rows;
    rows.reserve(fetched.size());
    for (const auto& activity : fetched) {
        if (activity) {
            rows.push_back({.ride = VexloDomain::RideIdentity::of(*activity),
                            .card = LastActivityCard::of(*activity),
                            .hasClass = activity->mediaItem() != nullptr});
        }
    }
    // The rows published last are what m_kept compares with: if six uploaded rides are shown and
    // the store's list comes back empty, all six are held and shown again.
    auto listed = m_kept.keeping(std::move(rows), activities.get());
    // The minimum keeps resize() from growing the list: four rows stay four, where a plain resize
    // to six would append two blank cards.
    listed.resize(std::min(listed.size(), shownLimit));
    if (listed != activities.get()) {
        activities = listed;
    }
    // The grid comes on screen with its first activity; the empty state starts no download, nor
    // does a change of the list while the grid stays.
    if (listed.empty()) {
        m_gridShown = false;
    } else if (m_onScreen && !m_gridShown) {
        // Set before the downloads, so later lists of the same showing do not start them again. A
        // list handled after onDisappear() starts none.
        m_gridShown = true;
        downloadIncompleteActivities(listed);
    }
}

void LastActivitiesViewModel::downloadIncompleteActivities(const std::vector<LastRide>& rides)
{
    if (!m_dependencies.backgroundContext) {
        return;
    }
    for (const auto& row : rides) {
        const auto& url = row.ride.activityUrl;
        if (!url || row.hasClass) {
            continue;
        }
        const auto useCases = m_dependencies.getActivityUseCases ? m_dependencies.getActivityUseCases() : nullptr;
        const auto parsed = Foundation::Url::parse(*url);
        const auto useCase = useCases && parsed ? useCases->getGetActivityUseCase(*parsed) : nullptr;
        if (!useCase) {
            continue;
        }
        // Held next to the subscription; m_subscribers is declared last and so is destroyed before
        // the use cases.
        m_useCases.push_back(useCase);
        m_subscribers.insert(useCase->execute(m_dependencies.backgroundContext, screen));
    }
}

VexloComponents::ActivityAndAnalytics LastActivitiesViewModel::select(const VexloDomain::RideIdentity& ride)
{
    using Constants = VexloAnalytics::ManagerAnalyticsService::Constants::ActivityDetails;
    return {.selected = m_dependencies.mainContext ? ride.find(*m_dependencies.mainContext) : nullptr,
            .analytics = {{Constants::context, std::string(Constants::dashboardLastActivities)}},
            .ride = ride,
            .deletionRefused = Reactive::whileAlive(weak_from_this(), [](LastActivitiesViewModel& self) {
                // A second refusal while the flag is set publishes nothing new.
                if (!self.deletionFailed.get()) {
                    self.deletionFailed = true;
                }
            })};
}

} // namespace VexloHistory
