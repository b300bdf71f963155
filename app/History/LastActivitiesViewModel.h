#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "Components/ActivityAndAnalytics.h"
#include "Domain/RideIdentity.h"
#include "History/KeptRides.h"
#include "History/LastActivityCard.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "UseCases/VexloDezedozStates.h"
#include "VexloContainer/Date.h"
#include "VexloContainer/FetchRequest.h"
#include "VexloContainer/LiveFetchResults.h"
#include "VexloContainer/Uuid.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloContainer {
class Activity;
class ObjectContext;
} // namespace VexloContainer
namespace VexloUseCases {
class ActivityUseCasesContainer;
}

namespace VexloHistory {

/// One card of the last activities: the ride by its identity, with what its card shows, both
/// read when the store listed it.
struct LastRide {
    VexloDomain::RideIdentity ride;
    LastActivityCard card;
    /// Its class was stored when it was listed.
    bool hasClass = false;
    friend bool operator==(const LastRide&, const LastRide&) = default;
};

/// The dashboard's last activities: the rider's uploaded activities newest first, at most six,
/// less those deleted in this run, read live from the store. Each showing starts from the store;
/// within it, a ride that leaves the store without the rider deleting it (the start-up's removal
/// of uploaded rides, which the service still holds) stays on its card until the next showing,
/// so housekeeping never empties the list the rider is looking at. Each time the grid comes on screen
/// (the section appears with activities to show, or its first activity arrives while it is on
/// screen) the document of every shown activity whose class is not stored is downloaded, so its
/// card can show the class once it arrives. A click hands the ride on, found by its identity,
/// with the context "DASHBOARD_LAST_ACTIVITIES"; a refusal of its detail's deletion is told here.
/// Thread contract: main thread; hold it by shared_ptr (make()).
class LastActivitiesViewModel final : public std::enable_shared_from_this<LastActivitiesViewModel> {
public:
    static constexpr auto screen = VexloUseCases::RegisterReferences::dashboard;
    /// The records the fetch brings, and the cards made of them.
    static constexpr std::size_t fetchLimit = 24;
    static constexpr std::size_t shownLimit = 6;
    /// The grid's columns on the desktop (one on a phone or a watch, which are not built).
    static constexpr std::size_t gridColumns = 2;

    struct Dependencies {
        /// The signed-in rider.
        VexloContainer::Uuid userId;
        /// Where the list is read (the main queue's context).
        std::shared_ptr<VexloContainer::ObjectContext> mainContext;
        /// Where downloaded documents are stored.
        std::shared_ptr<VexloContainer::ObjectContext> backgroundContext;
        /// The rider's activity use cases, asked for at each download; none: nothing is downloaded.
        std::function<std::shared_ptr<VexloUseCases::ActivityUseCasesContainer>()> getActivityUseCases;
        /// The program's list of start times deleted in this run, read whenever the fetch is
        /// built; none: nothing is left out. Outlives the view model.
        const std::vector<VexloContainer::Date>* deletedActivities = nullptr;
    };

    [[nodiscard]] static std::shared_ptr<LastActivitiesViewModel> make(Dependencies dependencies,
                                                                       Dispatch::Scheduler& main);
    ~LastActivitiesViewModel();
    LastActivitiesViewModel(const LastActivitiesViewModel&) = delete;
    LastActivitiesViewModel& operator=(const LastActivitiesViewModel&) = delete;

    Reactive::ObservableObjectPublisher objectWillChange;
    /// The cards' rides, newest first: the first six of the fetch.
    Reactive::Published<std::vector<LastRide>> activities{objectWillChange, {}};
    /// A deletion from a detail opened here was refused (the ride shows again); cleared when the
    /// section next comes on screen.
    Reactive::Published<bool> deletionFailed{objectWillChange, false};

    /// The rider's uploaded activities not deleted in this run (the list read now), newest first,
    /// at most 24, loaded whole.
    [[nodiscard]] VexloContainer::FetchRequest<VexloContainer::Activity> lastActivitiesRequest() const;

    /// The section came on screen: the live list starts over with a fetch built now.
    void onAppear();
    /// The section left the screen: the list stops; downloads under way go on.
    void onDisappear();

    /// Downloads, for each of `rides` that is uploaded and whose class is not stored, its full
    /// document into the background context, reporting under the dashboard's screen id. A ride
    /// whose use cases cannot be had is skipped.
    void downloadIncompleteActivities(const std::vector<LastRide>& rides);

    /// The pick that opens `ride` in its detail (with its stored record when the store holds
    /// it), with "CONTEXT" "DASHBOARD_LAST_ACTIVITIES".
    [[nodiscard]] VexloComponents::ActivityAndAnalytics select(const VexloDomain::RideIdentity& ride);

private:
    LastActivitiesViewModel(Dependencies dependencies, Dispatch::Scheduler& main);
    void show(const std::vector<std::shared_ptr<VexloContainer::Activity>>& fetched);

    Dependencies m_dependencies;
    Dispatch::Scheduler& m_main;
    bool m_onScreen = false;
    /// The shown rides that left the store without the rider deleting them, kept for the showing.
    KeptRides<LastRide> m_kept;
    /// True while the grid (not the empty state) is on screen.
    bool m_gridShown = false;
    /// The use cases of the downloads, kept while their work may run.
    std::vector<std::shared_ptr<void>> m_useCases;
    std::shared_ptr<VexloContainer::LiveFetchResults<VexloContainer::Activity>> m_results;
    Reactive::AnyCancellable m_list;
    Reactive::CancellableSet m_subscribers; // last
};

} // namespace VexloHistory
