#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Components/ActivityAndAnalytics.h"
#include "Components/ClassPlayer.h"
#include "Components/MediaItemAndAnalytics.h"
#include "Domain/LocalizationKey.h"
#include "Foundation/Uuid.h"
#include "Reactive/AnyCancellable.h"
#include "Reactive/CancellableSet.h"
#include "Reactive/Completion.h"
#include "Reactive/ObservableObjectPublisher.h"
#include "Reactive/Published.h"
#include "UseCases/VexloDezedozStates.h"

namespace Dispatch {
class Scheduler;
}
namespace VexloAnalytics {
class ManagerAnalyticsService;
}
namespace VexloContainer {
class Activity;
class Instructor;
class MediaItem;
class ObjectContext;
class User;
template <class Entity>
class LiveFetchResults;
} // namespace VexloContainer
namespace VexloUseCases {
class GetDetailMediaItem;
class GetLastActivities;
class GetRandomClass;
class GetWeekMediaItem;
class ManagerStates;
} // namespace VexloUseCases

namespace VexloDashboard {

/// The signed-in rider's home: the featured class of the week, the latest uploaded activities,
/// four suggested classes drawn without the featured class and the classes of the six latest
/// rides, the greeting, the registry's status of the dashboard, which item the dashboard
/// presents, and the start of the featured class through the class player. Loads start only when
/// the dashboard appears and stop when it disappears.
/// Thread contract: main thread; the loads' results are applied there. Make it with make().
class DashboardViewModel : public std::enable_shared_from_this<DashboardViewModel> {
    struct Token {};

public:
    static constexpr auto screen = VexloUseCases::RegisterReferences::dashboard;
    /// The page of latest activities asked for.
    static constexpr std::int64_t lastActivitiesSize = 24;
    /// The latest rides whose classes are not suggested.
    static constexpr std::size_t excludedRides = 6;
    /// Between the press (or the question's answer) and the class handed over.
    static constexpr auto startDelay = std::chrono::milliseconds(500);

    enum class ViewToPresent { none, mediaitem, activity, featured };

    struct Dependencies {
        /// The signed-in rider (the screens' context), read at each greeting and weekly goal:
        /// its first name (none: "Vexloer") and its weekly training band. None: no name, the
        /// goal of an unanswered band.
        std::shared_ptr<VexloContainer::User> user;
        VexloDomain::Localizer localized = VexloDomain::keyAsText;
        /// Where the week class and the latest activities are stored.
        std::shared_ptr<VexloContainer::ObjectContext> backgroundContext;
        /// Where the featured class is read from (the screens' context).
        std::shared_ptr<VexloContainer::ObjectContext> mainContext;
        /// Not owned; outlives the view model.
        VexloUseCases::ManagerStates* managerStates = nullptr;
        /// Not owned; none: no screen event.
        VexloAnalytics::ManagerAnalyticsService* managerAnalyticsService = nullptr;
        /// Each gives a new use case, or none without the rider's tokens (the load then stops).
        std::function<std::shared_ptr<VexloUseCases::GetWeekMediaItem>()> getWeekMediaItem;
        std::function<std::shared_ptr<VexloUseCases::GetDetailMediaItem>()> getDetailMediaItem;
        std::function<std::shared_ptr<VexloUseCases::GetRandomClass>()> getRandomClass;
        std::function<std::shared_ptr<VexloUseCases::GetLastActivities>()> getLastActivities;
        /// Decides the featured class's start and hands the started class over (the
        /// workout opens); none: the class cannot be started here.
        std::shared_ptr<VexloComponents::ClassPlayer> player;
        /// Asks for an instructor the store lacks (the instructors' service downloads them into
        /// the store); none: nothing is asked.
        std::function<void(const Foundation::Uuid&)> askInstructor;
    };

    [[nodiscard]] static std::shared_ptr<DashboardViewModel> make(Dependencies dependencies, Dispatch::Scheduler& main);
    DashboardViewModel(Token, Dependencies dependencies, Dispatch::Scheduler& main);
    DashboardViewModel(const DashboardViewModel&) = delete;
    DashboardViewModel& operator=(const DashboardViewModel&) = delete;
    ~DashboardViewModel();

    Reactive::ObservableObjectPublisher objectWillChange;
    /// The featured class, from the screens' context.
    Reactive::Published<std::shared_ptr<VexloContainer::MediaItem>> featuredClass{objectWillChange, nullptr};
    /// The featured class's instructor as the screens' context stores it, followed while the
    /// dashboard is shown (one stored later arrives here on the turn its save is merged); none
    /// while it is not stored, without a featured class, or while the dashboard is not shown.
    Reactive::Published<std::shared_ptr<VexloContainer::Instructor>> featuredInstructor{objectWillChange, nullptr};
    Reactive::Published<std::optional<VexloComponents::MediaItemAndAnalytics>> presentMediaItem{objectWillChange,
                                                                                                std::nullopt};
    Reactive::Published<std::optional<VexloComponents::ActivityAndAnalytics>> presentActivity{objectWillChange,
                                                                                              std::nullopt};
    /// The latest uploaded activities, in the service's order.
    Reactive::Published<std::vector<std::shared_ptr<VexloContainer::Activity>>> lastActivities{objectWillChange, {}};
    /// The suggested classes in draw order (a class may come twice).
    Reactive::Published<std::vector<std::shared_ptr<VexloContainer::MediaItem>>> randomMediaItems{objectWillChange, {}};
    /// The registry's event of the dashboard or the activity detail; none without one.
    Reactive::Published<std::optional<VexloUseCases::VexloDezedozStates>> state{objectWillChange, std::nullopt};
    Reactive::Published<ViewToPresent> viewToPresent{objectWillChange, ViewToPresent::none};

    /// "list_of_classes_greeting_message" filled with the stored rider's first name ("Vexloer"
    /// without one; an empty name stays empty), worked out at each read.
    [[nodiscard]] std::string greeting() const;
    /// The minutes a week the stored rider's training band aims at, read now.
    [[nodiscard]] double weekGoalMinutes() const;

    /// The dashboard came on screen: subscribes, loads the week class when none is shown and the
    /// latest activities, follows the featured class's instructor in the store (asking once per
    /// showing and class for one not stored), and sends the screen event.
    void onAppear();
    /// The dashboard left the screen: every subscription and load stops, the question
    /// closes and a start asked for and not yet made is dropped.
    void onDisappear();
    /// New suggestions without `featuredClass` and the classes of the six latest of `activities`;
    /// nothing without a featured class. A load in flight is not cancelled: the last to arrive stays.
    void getRandom(const std::shared_ptr<VexloContainer::MediaItem>& featured,
                   const std::vector<std::shared_ptr<VexloContainer::Activity>>& activities);
    /// Brings one class's description up to date (its video included).
    void getDetailMediaItem(const std::shared_ptr<VexloContainer::MediaItem>& mediaItem);
    /// The featured card's play button: asks the class player, and does what it decides (the
    /// class handed over 0.5 s later with "CONTEXT" "DASHBOARD_FEATURED", the question, the
    /// questionnaire, or its description asked for while it has no video yet).
    void playFeaturedClass();
    /// The rider's answer to the question (start without a device, go to the devices, or close
    /// it: the press then starts nothing).
    void answer(VexloComponents::ClassPlayer::Answer answer);
    /// The featured class's start, whose question and sheet the screen shows; none when the class
    /// cannot be started here.
    [[nodiscard]] const std::shared_ptr<VexloComponents::ClassPlayer>& player() const { return m_dependencies.player; }

    /// The classes not to suggest: the six latest rides' classes, latest first.
    [[nodiscard]] static std::vector<Foundation::Uuid>
    excludedClasses(std::vector<std::shared_ptr<VexloContainer::Activity>> activities);

private:
    void subscribe();
    /// Follows `featured`'s instructor in the screens' context in place of the one followed so
    /// far; none: follows nothing.
    void followInstructor(const std::shared_ptr<VexloContainer::MediaItem>& featured);
    void getWeekClass();
    void getLastActivities();
    /// The end of a load the registry hears of: a failure is reported and logged; a normal end
    /// only logs.
    void reportEnd(const Reactive::Completion<VexloUseCases::UseCaseError>& completion, std::string_view function,
                   const std::function<void()>& logFinished);
    /// Does what the class player decided.
    void follow(VexloComponents::ClassPlayer::Decision decision);

    Dependencies m_dependencies;
    Dispatch::Scheduler& m_main;
    /// True while one presented item is cleared because the other was chosen.
    bool m_clearingOther = false;
    /// The class whose instructor was asked for in this showing: a download that stores no such
    /// instructor re-runs the watch, which must not ask again.
    std::optional<Foundation::Uuid> m_instructorAsked;
    /// The live fetch of the featured instructor and its subscription.
    std::shared_ptr<VexloContainer::LiveFetchResults<VexloContainer::Instructor>> m_instructorResults;
    Reactive::AnyCancellable m_instructorWatch;
    Reactive::CancellableSet m_subscribers; // last
};

} // namespace VexloDashboard
