/*
 * Drives a training history screen: it turns the store's live list of activities into display rows
 * and carries out paging, selection, deletion, upload and opening on them. onAppear subscribes to
 * the event registry, the live fetch and the week's minutes, and the callbacks are delivered on
 * the main scheduler. Fetched records become rows in m_fetched; showVisible then leaves out the
 * starts found in the shared deleted list, lets m_kept add rows that dropped out of the store, and
 * publishes the result. Deletions and uploads are held in m_work under a serial number until their
 * outcome reaches workEnded, so they do not depend on the screen's subscriptions. The object must
 * be owned by a shared_ptr, since its callbacks hold it weakly.
 */
#include "History/HistoryViewModel.h"

#include <algorithm>
#include <utility>

#include "Analytics/ManagerAnalyticsService.h"
#include "Dispatch/Scheduler.h"
#include "Domain/ActivityService.h"
#include "Domain/DateTexts.h"
#include "Domain/PaginationService.h"
#include "Domain/WeekMinutesService.h"
#include "History/ActivitySummary.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/ActivityUseCasesContainer.h"
#include "UseCases/ManagerStates.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"

namespace VexloHistory {

using VexloUseCases::VexloDezedozStates;

// Copies what the cell needs out of the record, so the row can still be drawn once the store no
// longer holds the activity.
HistoryCell HistoryCell::of(const VexloContainer::Activity& activity, const Foundation::Locale& locale,
                            const Foundation::TimeZone& timeZone)
{
    // The percent achieved when above 0 ("85%"), else the points earned when above 0, else no figure.
    const auto earned = std::int64_t{activity.intensityPoints()} + activity.cadencePoints();
    // With a percent of 0, 30 intensity points and 12 cadence points the figure is "42"; with a
    // percent of 85 the same points are ignored and it is "85%".
    const auto points = activity.percentAchieved() > 0 ? std::to_string(activity.percentAchieved()) + "%"
                        : earned > 0                   ? std::to_string(earned)
                                                       : std::string();
    auto routeLine = activity.polyline();
    if (!routeLine) {
        // The class is asked only when the activity has no line of its own; an empty line counts
        // as present and is kept.
        if (const auto mediaItem = activity.mediaItem()) {
            routeLine = mediaItem->polyLineGrpah();
        }
    }
    return {.title = activity.nameClass(),
            .dateText = VexloDomain::DateTexts::mediumDateTimeString(activity.startTime1970(), locale, timeZone),
            .durationText = ActivitySummary::formatDuration(activity.activityDuration()),
            .pointsText = points,
            .isUploaded = activity.activityUrl().has_value(),
            .routeLine = std::move(routeLine)};
}

std::shared_ptr<HistoryViewModel> HistoryViewModel::make(Dependencies dependencies, Dispatch::Scheduler& main)
{
    // The constructor is private, which std::make_shared cannot reach, hence the plain new. The
    // shared_ptr must exist before onAppear runs, because weak_from_this gives an empty pointer
    // without one.
    return std::shared_ptr<HistoryViewModel>(new HistoryViewModel(std::move(dependencies), main));
}

// m_kept is built from the pointer already moved into m_dependencies, so m_dependencies has to
// stay declared before it in the class. Both then look at the same list of deleted starts.
HistoryViewModel::HistoryViewModel(Dependencies dependencies, Dispatch::Scheduler& main)
    : m_dependencies(std::move(dependencies)), m_main(main), m_kept(m_dependencies.deletedActivities)
{}

HistoryViewModel::~HistoryViewModel()
{
    cancel();
}

void HistoryViewModel::onAppear()
{
    if (m_dependencies.managerAnalyticsService) {
        m_dependencies.managerAnalyticsService->showActivityHistory();
    }
    // Ends the previous showing first, so two calls in a row without onDisappear between them do
    // not leave two sets of subscriptions.
    cancel();
    // Read anew on every showing: a band answered meanwhile in the profile counts from now on.
    m_weekGoal = weekGoal(m_dependencies.user.get());
    // The subscriptions are stored in this object, so a strong pointer in their callbacks would
    // make it keep itself alive.
    const std::weak_ptr<HistoryViewModel> weak = weak_from_this();
    if (m_dependencies.managerStates) {
        m_subscribers.push_back(m_dependencies.managerStates->states.publisher().receiveOn(m_main).sink(
            Reactive::whileAlive(weak, [](HistoryViewModel& self, const std::vector<VexloDezedozStates>& states) {
                // Takes the first event in the registry's order that belongs to the history or the
                // detail; when there is neither, the state goes back to the empty event, so an old
                // one does not linger.
                const auto found = std::ranges::find_if(states, [](const VexloDezedozStates& event) {
                    return event.id == screen || event.id == VexloUseCases::RegisterReferences::detailActivity;
                });
                self.state = found != states.end() ? *found : VexloDezedozStates::empty(screen);
            })));
    }
    if (m_dependencies.mainContext) {
        // The kept rows belong to one showing, so the new showing is announced before its first
        // list can arrive and be merged with them.
        m_kept.startShowing();
        m_results = m_dependencies.mainContext->liveFetch(m_dependencies.fetchActivities.value_or(
            VexloContainer::Activity::defaultFetchRequest(m_dependencies.rider)));
        m_subscribers.push_back(m_results->publisher().receiveOn(m_main).sink(Reactive::whileAlive(
            weak, [](HistoryViewModel& self, const std::vector<std::shared_ptr<VexloContainer::Activity>>& list) {
                // What each row shows is read now, while the store holds the record.
                self.m_fetched.clear();
                self.m_fetched.reserve(list.size());
                for (const auto& activity : list) {
                    // Null entries are skipped, so places in m_fetched count only real records.
                    if (activity) {
                        self.m_fetched.push_back(
                            {VexloDomain::RideIdentity::of(*activity), HistoryCell::of(*activity)});
                    }
                }
                self.showVisible();
            })));
    }
    // showWeekMinutes compares against m_weekGoal, which is why the goal is read further up,
    // before this subscription can deliver.
    if (const auto& minutes = m_dependencies.weekMinutesService) {
        m_subscribers.push_back(minutes->goalValue.publisher().receiveOn(m_main).sink(
            Reactive::whileAlive(weak, &HistoryViewModel::showWeekMinutes)));
    }
    if (m_dependencies.paginationService && m_dependencies.backgroundContext) {
        // The order matters: setPage writes nothing while the service has no pagination, so the
        // service is started before page 1 is asked for.
        m_dependencies.paginationService->start(m_dependencies.backgroundContext);
        setPage(1);
    }
}

void HistoryViewModel::onDisappear()
{
    cancel();
    // Told while the history was shown; a deletion refused while it is away is told on return.
    if (deletionFailed.get() != DeletionFailure::none) {
        deletionFailed = DeletionFailure::none;
    }
}

// Stops what belongs to the showing and can be called repeatedly. m_work is left alone, so a
// running deletion or upload goes on, and m_fetched stays, so a refusal told while the screen is
// away can still rebuild the list.
void HistoryViewModel::cancel()
{
    for (auto& subscription : m_subscribers) {
        subscription.cancel();
    }
    m_subscribers.clear();
    m_results.reset();
    if (m_dependencies.paginationService) {
        m_dependencies.paginationService->cancel();
    }
}

std::int64_t HistoryViewModel::page() const
{
    const auto& service = m_dependencies.paginationService;
    // Without a service or a pagination the answer is 1, the first page, so callers need no
    // separate case.
    return service && service->pagination() ? service->pagination()->currentPage() : 1;
}

void HistoryViewModel::setPage(std::int64_t page)
{
    const auto& service = m_dependencies.paginationService;
    if (service && service->pagination()) {
        service->pagination()->setCurrentPage(page);
    }
}

std::optional<std::int64_t> HistoryViewModel::nextPageIfNeeded(std::optional<std::size_t> position, std::int64_t page,
                                                               float size)
{
    // With size 45 and page 1, position 44 gives 0.98, whole part 0, so none; position 45 gives
    // exactly 1 and returns 1 again; position 46 gives 1.02 and returns 2. Without a position the
    // index is 45, which returns 1 on page 1 and none from page 2 on. The size must be above 0, as
    // it divides.
    const auto index = position ? static_cast<float>(*position) : std::trunc(size);
    const float quotient = index / size;
    if (static_cast<std::int64_t>(quotient) < page) {
        return std::nullopt;
    }
    return static_cast<std::int64_t>(std::ceil(quotient));
}

void HistoryViewModel::loadMoreIfNeeded(std::size_t index)
{
    // No paging while activities of the history are being deleted.
    if (isDeletingAny()) {
        return;
    }
    const auto& shown = activities.get();
    // Stays empty when the index lies past the shown list, which nextPageIfNeeded treats as one
    // full page.
    std::optional<std::size_t> position;
    if (index < shown.size()) {
        // A kept row is no longer stored: its place in the list stands for its place at the service.
        const auto found = std::ranges::find_if(
            m_fetched, [&ride = shown[index].ride](const HistoryRow& row) { return row.ride.sameRide(ride); });
        // Deleted rows are hidden but still counted in m_fetched. With three of them above it,
        // shown row 43 is fetched row 46, and that is what asks for page 2.
        position = found != m_fetched.end() ? static_cast<std::size_t>(found - m_fetched.begin()) : index;
    }
    if (const auto next = nextPageIfNeeded(position, page())) {
        setPage(*next);
    }
}

void HistoryViewModel::setEdit(bool edit)
{
    isEdit = edit;
    if (!modeList.get()) {
        modeList = true;
    }
    if (!selectedToRemove.get().empty()) {
        selectedToRemove = std::vector<VexloDomain::RideIdentity>{};
    }
}

void HistoryViewModel::toggleSelection(const VexloDomain::RideIdentity& ride)
{
    // Works on a copy and assigns it once at the end. Ticks are matched by full equality of the
    // identity, here and in isSelected, whereas paging and uploads compare with sameRide.
    auto selected = selectedToRemove.get();
    if (const auto found = std::ranges::find(selected, ride); found != selected.end()) {
        selected.erase(found);
    } else {
        selected.push_back(ride);
    }
    selectedToRemove = std::move(selected);
}

bool HistoryViewModel::isSelected(const VexloDomain::RideIdentity& ride) const
{
    return std::ranges::find(selectedToRemove.get(), ride) != selectedToRemove.get().end();
}

void HistoryViewModel::deleteSelected()
{
    const auto chosen = selectedToRemove.get();
    if (chosen.empty()) {
        return;
    }
    // The event carries the ride's stored values; a ride the store has let go has none to send.
    const auto& context = m_dependencies.mainContext;
    // The events go out before the use case starts, while the records can still be found.
    if (m_dependencies.sendDeleteEvent && context) {
        for (const auto& ride : chosen) {
            if (const auto stored = ride.find(*context)) {
                m_dependencies.sendDeleteEvent(stored);
            }
        }
    }
    const auto useCase = m_dependencies.useCases ? m_dependencies.useCases->getDeleteActivitiesUseCase() : nullptr;
    // Leaving here keeps the ticks and edit mode as they were, since nothing has been deleted.
    if (!useCase || !m_dependencies.deletedActivities) {
        return;
    }
    if (deletionFailed.get() != DeletionFailure::none) {
        deletionFailed = DeletionFailure::none;
    }
    // The counter is raised before use, so serials start at 1 and differ from the default 0 of a
    // Work.
    Work work{.serial = ++m_lastSerial,
              .kind = Work::Kind::deletion,
              .useCase = useCase,
              .run = {},
              .starts = {},
              .whenRefused = DeletionFailure::none,
              .ride = std::nullopt};
    bool anyHeld = false;
    bool anyLocal = false;
    std::vector<Foundation::Uuid> uuids;
    for (const auto& ride : chosen) {
        // This entry is what hides the row. The same start is noted in the work, so that a refusal
        // can take back exactly what this deletion added.
        m_dependencies.deletedActivities->push_back(ride.startTime1970);
        work.starts.push_back(ride.startTime1970);
        (ride.isUploaded() ? anyHeld : anyLocal) = true;
        // A ride without an identifier is still deleted and hidden, but it is missing from the
        // event reported to the registry.
        if (ride.activityUuid) {
            uuids.emplace_back(ride.activityUuid->bytes());
        }
    }
    // Two uploaded rides give rides; one uploaded and one local give uploadedRides; local rides
    // alone give none, so a refusal of those raises no message.
    work.whenRefused = !anyHeld   ? DeletionFailure::none
                       : anyLocal ? DeletionFailure::uploadedRides
                                  : DeletionFailure::rides;
    // Reported for the screens that follow the registry (the history's own outcome comes with
    // the run below).
    if (m_dependencies.managerStates) {
        m_dependencies.managerStates->update(VexloDezedozStates::deletingAnyActivities(screen, uuids));
    }
    // Stored before execute is called, because the outcome finds its work in m_work by serial.
    auto& started = m_work.emplace_back(std::move(work));
    started.run = useCase->execute(chosen, screen, outcomeOf(started.serial));
    isEdit = false;
    selectedToRemove = std::vector<VexloDomain::RideIdentity>{};
    // Filters the rows already fetched, so the rides vanish now rather than with the store's next
    // list.
    showVisible();
}

void HistoryViewModel::upload(const VexloDomain::RideIdentity& ride)
{
    const auto useCase = m_dependencies.useCases ? m_dependencies.useCases->getUploadActivityUseCase() : nullptr;
    // A null here covers three cases at once: no upload use case, no context, or a ride the store
    // no longer holds.
    const auto stored = useCase && m_dependencies.mainContext ? ride.find(*m_dependencies.mainContext) : nullptr;
    if (!stored) {
        return;
    }
    // One upload of a ride at a time: a second press while it runs does nothing.
    if (std::ranges::any_of(m_work, [&](const Work& work) { return work.ride && work.ride->sameRide(ride); })) {
        return;
    }
    auto& started = m_work.emplace_back(Work{.serial = ++m_lastSerial,
                                             .kind = Work::Kind::upload,
                                             .useCase = useCase,
                                             .run = {},
                                             .starts = {},
                                             .whenRefused = DeletionFailure::none,
                                             .ride = ride});
    started.run = useCase->execute(stored, screen, outcomeOf(started.serial));
}

// The callback carries the serial and not a reference to the work, since m_work moves its elements
// when it grows or when an earlier one is erased.
VexloUseCases::UseCaseOutcome HistoryViewModel::outcomeOf(std::uint64_t serial)
{
    return Reactive::whileAlive(
        weak_from_this(), [serial](HistoryViewModel& self, const std::optional<VexloUseCases::UseCaseError>& error) {
            self.workEnded(serial, error);
        });
}

void HistoryViewModel::workEnded(std::uint64_t serial, const std::optional<VexloUseCases::UseCaseError>& error)
{
    // An outcome whose work has already been taken out is ignored.
    const auto found = std::ranges::find(m_work, serial, &Work::serial);
    if (found == m_work.end()) {
        return;
    }
    // Let go on a later turn: the outcome is being told from inside the work's own run.
    auto done = std::make_shared<Work>(std::move(*found));
    m_work.erase(found);
    // The task body is empty on purpose: its capture keeps the use case and the run alive until
    // the scheduler drops the task.
    m_main.schedule([done] {});
    // A successful deletion stops here with its starts still in the deleted list, so its rows stay
    // hidden even if the store goes on listing them. A failed upload changes nothing in the list.
    if (done->kind != Work::Kind::deletion || !error) {
        return;
    }
    // Not deleted on the service: what the store still holds shows again.
    if (m_dependencies.deletedActivities) {
        auto& deleted = *m_dependencies.deletedActivities;
        for (const auto& start : done->starts) {
            // Removes one entry per start. If another deletion added the same start, its entry
            // remains and the row stays hidden.
            if (const auto at = std::ranges::find(deleted, start); at != deleted.end()) {
                deleted.erase(at);
            }
        }
    }
    // Rides only on this computer are gone whatever the service said: only kept ones are told.
    refused(done->whenRefused);
}

// Shared by workEnded and by the detail's refusal callback from open. The list is rebuilt for none
// as well, because workEnded may just have taken starts back.
void HistoryViewModel::refused(DeletionFailure failure)
{
    if (failure != DeletionFailure::none) {
        deletionFailed = failure;
    }
    showVisible();
}

bool HistoryViewModel::isDeletingAny() const
{
    return std::ranges::any_of(m_work, [](const Work& work) { return work.kind == Work::Kind::deletion; });
}

VexloComponents::ActivityAndAnalytics HistoryViewModel::open(const VexloDomain::RideIdentity& ride)
{
    const auto stored = m_dependencies.mainContext ? ride.find(*m_dependencies.mainContext) : nullptr;
    // Only a stored record can be brought up to date; without one the pick is still returned, with
    // a null selection and the ride's identity.
    if (m_dependencies.activityService && stored) {
        m_dependencies.activityService->uploadOrUpdate(stored, "history");
    }
    return {.selected = stored,
            .analytics = {{VexloAnalytics::ManagerAnalyticsService::Constants::ActivityDetails::context,
                           std::string(VexloAnalytics::ManagerAnalyticsService::Constants::ActivityDetails::history)}},
            .ride = ride,
            .deletionRefused = Reactive::whileAlive(
                weak_from_this(), [](HistoryViewModel& self) { self.refused(DeletionFailure::ride); })};
}

bool HistoryViewModel::isDeleted(const VexloContainer::Activity& activity) const
{
    return isDeleted(activity.startTime1970());
}

bool HistoryViewModel::isDeleted(VexloContainer::Date startTime1970) const
{
    // Matching is by start time alone, so rides sharing a start are hidden together. Without a
    // list nothing counts as deleted.
    return m_dependencies.deletedActivities && std::ranges::find(*m_dependencies.deletedActivities, startTime1970) !=
                                                   m_dependencies.deletedActivities->end();
}

void HistoryViewModel::showVisible()
{
    std::vector<HistoryRow> shown;
    shown.reserve(m_fetched.size());
    for (const auto& row : m_fetched) {
        if (!isDeleted(row.ride.startTime1970)) {
            shown.push_back(row);
        }
    }
    // The rows on screen are passed in as the previous state, so this has to happen before
    // activities is assigned.
    shown = m_kept.keeping(std::move(shown), activities.get());

    // Rows compare by identity and cell contents, so a fetch that alters neither leaves the
    // published list untouched.
    if (shown != activities.get()) {
        activities = std::move(shown);
    }
}

double HistoryViewModel::weekGoal(const VexloContainer::User* rider)
{
    if (!rider) {
        return defaultWeekGoal;
    }
    // The band is a 16-bit signed value: the unanswered 65535 reads as -1, no band.
    return VexloDomain::WeekMinutesService::goalMinutes(static_cast<std::int16_t>(rider->hoursTraining()));
}

void HistoryViewModel::showWeekMinutes(double minutes)
{
    weekMinutes = WeekFigures::of(minutes, m_weekGoal);
}

} // namespace VexloHistory
