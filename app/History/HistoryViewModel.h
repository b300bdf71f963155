#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Components/ActivityAndAnalytics.h"
#include "Components/WeekFigures.h"
#include "Domain/RideIdentity.h"
#include "Foundation/Locale.h"
#include "Foundation/TimeZone.h"
#include "History/KeptRides.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "UseCases/VexloDezedozStates.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/Date.h"
#include "VexloContainer/FetchRequest.h"
#include "VexloContainer/LiveFetchResults.h"
#include "VexloContainer/Uuid.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloAnalytics {
class ManagerAnalyticsService;
}
namespace VexloContainer {
class Activity;
class ObjectContext;
class User;
} // namespace VexloContainer
namespace VexloDomain {
class ActivityServiceType;
class PaginationService;
class WeekMinutesService;
} // namespace VexloDomain
namespace VexloUseCases {
class ActivityUseCasesContainer;
class ManagerStates;
} // namespace VexloUseCases

namespace VexloHistory {

/// One history cell's texts: the class, when and how long it was ridden, the figure (the
/// percent achieved alone when above 0, "85%"; else the points when above 0; else none), whether it still waits for its
/// upload, and its route line.
struct HistoryCell {
    std::string title;
    /// The start in the locale's medium date with its short time, in the given time zone
    /// ("Dec 17, 2026, 7:30 AM").
    std::string dateText;
    /// Total minutes and seconds ("75'00''"); empty without a duration.
    std::string durationText;
    std::string pointsText;
    bool isUploaded = false;
    /// The encoded route line: the activity's own whenever it has one (an empty one too), else its
    /// class's; none without either (the cell then has no route line at all).
    std::optional<std::string> routeLine;

    friend bool operator==(const HistoryCell&, const HistoryCell&) = default;
    /// Thread contract: on the activity's context queue.
    [[nodiscard]] static HistoryCell of(const VexloContainer::Activity& activity,
                                        const Foundation::Locale& locale = Foundation::Locale::current(),
                                        const Foundation::TimeZone& timeZone = Foundation::TimeZone::current());
};

/// One row of the history: the ride by its identity, with what its cell shows (read when the
/// store listed it, so a row the store has let go still shows its ride whole).
struct HistoryRow {
    VexloDomain::RideIdentity ride;
    HistoryCell cell;
    friend bool operator==(const HistoryRow&, const HistoryRow&) = default;
};

/// Why the last deletion was refused, as the history tells it.
enum class DeletionFailure {
    none,
    /// Every ride of it is still in the history.
    rides,
    /// Those the service holds are still there; those only on this computer were deleted.
    uploadedRides,
    /// The ride deleted from its detail is still there.
    ride,
};

/// The minutes trained this week against the weekly goal, as the history's header shows them.
using WeekFigures = VexloComponents::WeekFigures;

/// The training history: the rider's stored activities newest first, as the store's live list
/// holds them less the ones deleted in this run (a failed deletion shows again), older ones paged
/// in from the training service as rows come into view, the minutes trained this week, edit mode
/// with the activities ticked for removal, their deletion, the upload of one activity and the
/// opening of one in its detail. Each showing starts from the store; within it a ride that leaves
/// the store without the rider deleting it (the start-up's removal of uploaded rides) keeps its
/// row until a stored copy of it comes back or the next showing. Rows name their rides by
/// identity; every action finds the ride's record by it when it acts (a ride the store no longer
/// holds is deleted at the service by its identifier, opened from the service's document). The registry's latest event
/// of the history or the detail is mirrored into `state` while the screen is shown. Each deletion or upload the rider
/// asked for is told its own outcome by its use case, with the rides it carries, whatever else reports to the history's
/// entry of the registry meanwhile (an open, another deletion or upload); it runs to its end also when the screen goes
/// away, and its use case is let go once its outcome is told; only the view model's end cancels them. Thread contract:
/// main thread; hold it by shared_ptr.
class HistoryViewModel final : public std::enable_shared_from_this<HistoryViewModel> {
public:
    static constexpr auto screen = VexloUseCases::RegisterReferences::history;
    /// A row this far into a page asks for the next one.
    static constexpr float pageSize = 45.0F;
    /// The weekly goal in minutes until the rider's band is read, and for a rider without one.
    static constexpr double defaultWeekGoal = 120.0;

    struct Dependencies {
        VexloContainer::Uuid rider;
        /// Where the list is read (the main queue's context).
        std::shared_ptr<VexloContainer::ObjectContext> mainContext;
        /// Where paged activities are stored.
        std::shared_ptr<VexloContainer::ObjectContext> backgroundContext;
        /// Not owned; outlives the view model.
        VexloUseCases::ManagerStates* managerStates = nullptr;
        /// None: nothing is uploaded or deleted.
        std::shared_ptr<VexloUseCases::ActivityUseCasesContainer> useCases;
        /// None: an opened activity is not brought up to date.
        std::shared_ptr<VexloDomain::ActivityServiceType> activityService;
        /// None: nothing is paged in from the training service.
        std::shared_ptr<VexloDomain::PaginationService> paginationService;
        /// None: no minutes header.
        std::shared_ptr<VexloDomain::WeekMinutesService> weekMinutesService;
        /// The signed-in rider (main queue's context): its weekly training band sets the weekly
        /// goal each time the history appears. None: the default goal.
        std::shared_ptr<VexloContainer::User> user;
        /// Not owned; outlives the view model. None: no screen event.
        VexloAnalytics::ManagerAnalyticsService* managerAnalyticsService = nullptr;
        /// The program's list of start times deleted in this run; outlives the view model.
        std::vector<VexloContainer::Date>* deletedActivities = nullptr;
        /// Sends the deletion's analytics event of one activity (from the history).
        std::function<void(const std::shared_ptr<VexloContainer::Activity>&)> sendDeleteEvent;
        /// The list's request (the container keeps it); none: the rider's stored activities,
        /// newest first.
        std::optional<VexloContainer::FetchRequest<VexloContainer::Activity>> fetchActivities = std::nullopt;
    };

    [[nodiscard]] static std::shared_ptr<HistoryViewModel> make(Dependencies dependencies, Dispatch::Scheduler& main);
    ~HistoryViewModel();
    HistoryViewModel(const HistoryViewModel&) = delete;
    HistoryViewModel& operator=(const HistoryViewModel&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    Reactive::Published<VexloUseCases::VexloDezedozStates> state{objectWillChange,
                                                                 VexloUseCases::VexloDezedozStates::empty(screen)};
    /// What the list shows, newest first.
    Reactive::Published<std::vector<HistoryRow>> activities{objectWillChange, {}};
    Reactive::Published<bool> isEdit{objectWillChange, false};
    Reactive::Published<std::vector<VexloDomain::RideIdentity>> selectedToRemove{objectWillChange, {}};
    /// One column (true) or the grid.
    Reactive::Published<bool> modeList{objectWillChange, false};
    /// The minutes trained this week; none without a weekly-minutes service.
    Reactive::Published<std::optional<WeekFigures>> weekMinutes{objectWillChange, std::nullopt};
    /// The last deletion was refused (what the store still holds is listed again), from the
    /// history or from a detail opened here; cleared by the next deletion and when the screen
    /// goes, so a deletion refused while the screen is away is told on its return. A failed
    /// upload or download is not a failed deletion.
    Reactive::Published<DeletionFailure> deletionFailed{objectWillChange, DeletionFailure::none};

    /// Sends the screen event, reads the weekly goal from the rider's training band, then starts:
    /// the registry, the live list, the week's minutes, page 1.
    void onAppear();
    void onDisappear();
    void cancel();

    [[nodiscard]] std::int64_t page() const;
    void setPage(std::int64_t page);
    /// The paging trigger for the row at `index` of the list.
    void loadMoreIfNeeded(std::size_t index);
    /// The page to write when the row at `position` (none: not in the list) comes into view at
    /// `page`, or none: `position / size`, written rounded up once its whole part reaches `page`.
    [[nodiscard]] static std::optional<std::int64_t> nextPageIfNeeded(std::optional<std::size_t> position,
                                                                      std::int64_t page, float size = pageSize);

    /// Enters or leaves edit mode. Editing happens in the list: either way a grid switches to the
    /// list (leaving does not switch back), and the ticks are cleared.
    void setEdit(bool edit);
    void toggleSelection(const VexloDomain::RideIdentity& ride);
    [[nodiscard]] bool isSelected(const VexloDomain::RideIdentity& ride) const;
    /// Deletes the ticked rides; they leave the list at once.
    void deleteSelected();
    /// Uploads the ride's stored record; nothing when the store no longer holds it.
    void upload(const VexloDomain::RideIdentity& ride);
    /// The pick to open in the activity detail: the ride with its stored record (brought up to
    /// date by the activity service), or without one when the store no longer holds it (the
    /// detail then brings in the service's document). A refusal of the detail's deletion of it
    /// is told here.
    [[nodiscard]] VexloComponents::ActivityAndAnalytics open(const VexloDomain::RideIdentity& ride);
    [[nodiscard]] bool isDeleted(const VexloContainer::Activity& activity) const;
    /// Whether a ride with that start was deleted in this run.
    [[nodiscard]] bool isDeleted(VexloContainer::Date startTime1970) const;
    /// The weekly goal in minutes for `rider`'s weekly training band (120, 120, 240, 390, 540 for
    /// bands 0 to 4); a band not answered or out of range, or no rider, gives the default goal.
    /// Thread contract: on the rider's context queue.
    [[nodiscard]] static double weekGoal(const VexloContainer::User* rider);

    /// Deletions and uploads started and not yet reported (for tests and diagnostics).
    [[nodiscard]] std::size_t workUnderWay() const noexcept { return m_work.size(); }

private:
    /// A deletion or an upload the rider asked for, kept until its own outcome is told.
    struct Work {
        enum class Kind { deletion, upload };
        /// Told to the work's outcome, which finds the work by it.
        std::uint64_t serial = 0;
        Kind kind = Kind::deletion;
        std::shared_ptr<void> useCase;
        Reactive::AnyCancellable run;
        /// The deletion's activities' start times, hidden while it runs.
        std::vector<VexloContainer::Date> starts;
        /// What a refusal of the deletion leaves: the rides the service holds stay, those only
        /// on this computer are gone (none when it held no ride the service holds).
        DeletionFailure whenRefused = DeletionFailure::none;
        /// The uploaded ride.
        std::optional<VexloDomain::RideIdentity> ride;
    };

    HistoryViewModel(Dependencies dependencies, Dispatch::Scheduler& main);
    /// The outcome of the work `serial`: it is let go; a refused deletion shows its activities
    /// again and says so when it kept some.
    void workEnded(std::uint64_t serial, const std::optional<VexloUseCases::UseCaseError>& error);
    /// What the work `serial`'s use case tells its outcome to (nothing once this model is gone).
    [[nodiscard]] VexloUseCases::UseCaseOutcome outcomeOf(std::uint64_t serial);
    [[nodiscard]] bool isDeletingAny() const;
    void showVisible();
    /// A refused deletion, told.
    void refused(DeletionFailure failure);
    void showWeekMinutes(double minutes);

    Dependencies m_dependencies;
    Dispatch::Scheduler& m_main;
    double m_weekGoal = defaultWeekGoal;
    std::shared_ptr<VexloContainer::LiveFetchResults<VexloContainer::Activity>> m_results;
    /// The store's list as it came (the rides deleted in this run too).
    std::vector<HistoryRow> m_fetched;
    /// The shown rides that left the store without the rider deleting them, kept for the showing.
    KeptRides<HistoryRow> m_kept;
    std::vector<Reactive::AnyCancellable> m_subscribers;
    std::vector<Work> m_work;
    std::uint64_t m_lastSerial = 0;
};

} // namespace VexloHistory
