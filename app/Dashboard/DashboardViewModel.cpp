/*
 * Feeds the dashboard screen with the class of the week, the rider's last activities and a set of
 * random classes. Appearing subscribes to the published values first and then starts the
 * downloads. Their results are received on the main scheduler, exchanged for the records of the
 * screens' context and assigned to published values, whose subscribers start the next step: a
 * featured class leads to its instructor and to the random classes. Loading, loaded and failed
 * states go to the shared state manager under the screen's id. Disappearing drops the
 * subscriptions and withdraws a class start that is still waiting.
 */
#include "Dashboard/DashboardViewModel.h"

#include <algorithm>
#include <utility>

#include "Analytics/ManagerAnalyticsService.h"
#include "Dispatch/Scheduler.h"
#include "Domain/WeekMinutesService.h"
#include "LogCentral/GenericLogIdentifier.h"
#include "LogCentral/Logger.h"
#include "Reactive/Fail.h"
#include "Reactive/Just.h"
#include "Reactive/WhileAlive.h"
#include "UseCases/GetDetailMediaItem.h"
#include "UseCases/GetLastActivities.h"
#include "UseCases/GetRandomClass.h"
#include "UseCases/GetWeekMediaItem.h"
#include "UseCases/ManagerStates.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/LiveFetchResults.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/User.h"

namespace VexloDashboard {

namespace {

using VexloUseCases::UseCaseError;
using VexloUseCases::VexloDezedozStates;
using MediaItemPtr = std::shared_ptr<VexloContainer::MediaItem>;
using ActivityPtr = std::shared_ptr<VexloContainer::Activity>;

/// The same stored record as the screens' context holds it; none when it is not stored there.
template <class Entity>
std::shared_ptr<Entity> onContext(VexloContainer::ObjectContext* context, const std::shared_ptr<Entity>& object)
{
    // Without a context there is nothing to look the record up in, so the caller gets back the
    // object it passed. A null object stays null.
    if (!context || !object) {
        return object;
    }
    // The lookup goes by object id, because the pointer delivered by a download may belong to the
    // background context. An id that resolves to another entity type also ends as null, through
    // the cast.
    auto found = context->existingObject(object->objectID());
    return found ? std::dynamic_pointer_cast<Entity>(*found) : nullptr;
}

// The list form keeps the order and leaves out records the context does not hold, so the result
// can be shorter than the input: of three activities with the second one not found, the first and
// third remain.
template <class Entity>
std::vector<std::shared_ptr<Entity>> onContext(VexloContainer::ObjectContext* context,
                                               const std::vector<std::shared_ptr<Entity>>& objects)
{
    std::vector<std::shared_ptr<Entity>> result;
    for (const auto& object : objects) {
        if (auto own = onContext(context, object)) {
            result.push_back(std::move(own));
        }
    }
    return result;
}

// The function name is passed in because the callers are mostly lambdas, where the compiler's own
// function name would not say which request failed.
void logError(const UseCaseError& error, std::string_view function)
{
    LogCentral::Logger::error(error.description, __FILE__, function, LogCentral::GenericLogIdentifier);
}

} // namespace

// The object has to be owned by a shared pointer: the subscriptions take weak_from_this(), which
// would be empty otherwise, and their handlers would then find no view model.
std::shared_ptr<DashboardViewModel> DashboardViewModel::make(Dependencies dependencies, Dispatch::Scheduler& main)
{
    return std::make_shared<DashboardViewModel>(Token{}, std::move(dependencies), main);
}

// The scheduler is held for later subscriptions and not owned here, so it must outlive the view
// model.
DashboardViewModel::DashboardViewModel(Token, Dependencies dependencies, Dispatch::Scheduler& main)
    : m_dependencies(std::move(dependencies)), m_main(main)
{}

DashboardViewModel::~DashboardViewModel()
{
    // A start still waiting dies with the dashboard.
    if (const auto& player = m_dependencies.player) {
        // Covers a dashboard that is destroyed without onDisappear having run.
        player->cancelStart();
    }
}

// A missing rider and a rider without a first name both fall back to the same default name.
std::string DashboardViewModel::greeting() const
{
    const auto& rider = m_dependencies.user;
    const auto name = (rider ? rider->firstName() : std::nullopt).value_or("Vexloer");
    auto format = m_dependencies.localized(VexloDomain::LocalizationKey{"list_of_classes_greeting_message"}.key);
    // The name is the format's one argument, put in as it is (a "%" in it is never read).
    for (const std::string_view placeholder : {"%1$@", "%@"}) {
        // The positional form is tried first and the function returns after one replacement. With
        // "Hello %1$@!" and the name Ana, the four characters at index 6 are replaced, which gives
        // "Hello Ana!".
        if (const auto at = format.find(placeholder); at != std::string::npos) {
            return format.replace(at, placeholder.size(), name);
        }
    }
    // A translation without a placeholder is shown unchanged.
    return format;
}

// With no rider, the goal is worked out from zero training hours.
double DashboardViewModel::weekGoalMinutes() const
{
    const auto& rider = m_dependencies.user;
    return VexloDomain::WeekMinutesService::goalMinutes(rider ? rider->hoursTraining() : 0);
}

void DashboardViewModel::onAppear()
{
    // Cleared before subscribing, so that a new showing may ask again for an instructor that was
    // still missing in the last one.
    m_instructorAsked.reset();
    subscribe();
    // A class featured in an earlier showing is kept and not loaded again, whereas the last
    // activities are requested on every appearance.
    if (!featuredClass.get()) {
        getWeekClass();
    }
    getLastActivities();
    if (m_dependencies.managerAnalyticsService) {
        m_dependencies.managerAnalyticsService->showDashboard();
    }
}

void DashboardViewModel::onDisappear()
{
    // The download subscriptions sit in the same set as those made in subscribe(), so both kinds
    // go together.
    m_subscribers.removeAll();
    // The instructor watch is held outside that set and has to be ended separately.
    followInstructor(nullptr);
    // Nothing the dashboard was asked for starts after it has gone.
    if (const auto& player = m_dependencies.player) {
        player->leave();
        player->cancelStart();
    }
}

void DashboardViewModel::subscribe()
{
    // The subscriptions are stored in this object, so a strong capture would form a cycle and keep
    // the dashboard alive.
    const std::weak_ptr<DashboardViewModel> weak = weak_from_this();
    if (m_dependencies.managerStates) {
        using States = std::vector<VexloDezedozStates>;
        m_subscribers.insert(m_dependencies.managerStates->states.publisher().receiveOn(m_main).sink(
            Reactive::whileAlive(weak, [](DashboardViewModel& self, const States& states) {
                // Two ids count as the dashboard's own: the screen and the activity detail. The
                // first match in the list wins, and with no match the state is emptied.
                const auto found = std::ranges::find_if(states, [](const VexloDezedozStates& event) {
                    return event.id == screen || event.id == VexloUseCases::RegisterReferences::detailActivity;
                });
                self.state = found != states.end() ? std::optional(*found) : std::nullopt;
            })));
    }
    // A presented class and a presented activity never stand together. Clearing the other one
    // leaves what is presented as it is: a published value keeps the last assignment, so the
    // cleared one must not set "none" inside the assignment that cleared it.
    m_subscribers.insert(viewToPresent.publisher().sink(
        Reactive::whileAlive(weak, [](DashboardViewModel& self, const ViewToPresent& view) {
            // Say an activity is presented and the view becomes mediaitem. Clearing the activity
            // makes its subscriber run while this flag is up, so it leaves the view at mediaitem.
            // This depends on immediate delivery, which is why these three subscriptions have no
            // receiveOn: a later delivery would find the flag down again and set the view to none.
            self.m_clearingOther = true;
            if ((view == ViewToPresent::featured || view == ViewToPresent::mediaitem) && self.presentActivity.get()) {
                self.presentActivity = std::nullopt;
            } else if (view == ViewToPresent::activity && self.presentMediaItem.get()) {
                self.presentMediaItem = std::nullopt;
            }
            self.m_clearingOther = false;
        })));
    m_subscribers.insert(presentActivity.publisher().sink(Reactive::whileAlive(
        weak, [](DashboardViewModel& self, const std::optional<VexloComponents::ActivityAndAnalytics>& activity) {
            // A none that arrives outside such a clearing is a real dismissal and resets the view.
            // A value always passes, even while the flag is up.
            if (!(self.m_clearingOther && !activity)) {
                self.viewToPresent = activity ? ViewToPresent::activity : ViewToPresent::none;
            }
        })));
    m_subscribers.insert(presentMediaItem.publisher().sink(Reactive::whileAlive(
        weak, [](DashboardViewModel& self, const std::optional<VexloComponents::MediaItemAndAnalytics>& mediaItem) {
            if (!(self.m_clearingOther && !mediaItem)) {
                self.viewToPresent = mediaItem ? ViewToPresent::mediaitem : ViewToPresent::none;
            }
        })));
    m_subscribers.insert(featuredClass.publisher().receiveOn(m_main).sink(
        Reactive::whileAlive(weak, [](DashboardViewModel& self, const MediaItemPtr& featured) {
            self.viewToPresent = featured ? ViewToPresent::featured : ViewToPresent::none;
            self.followInstructor(featured);
            // The random classes depend on both the featured class and the activities, which
            // arrive in no fixed order, so either arrival asks again. If the class comes first,
            // the first request excludes no rides and the second one takes them into account.
            self.getRandom(featured, self.lastActivities.get());
        })));
    m_subscribers.insert(lastActivities.publisher().receiveOn(m_main).sink(
        Reactive::whileAlive(weak, [](DashboardViewModel& self, const std::vector<ActivityPtr>& activities) {
            self.getRandom(self.featuredClass.get(), activities);
        })));
}

void DashboardViewModel::followInstructor(const MediaItemPtr& featured)
{
    // The old watch ends before its results are dropped, so an earlier class's instructor cannot
    // be published for the new one.
    m_instructorWatch.cancel();
    m_instructorResults.reset();
    const auto& context = m_dependencies.mainContext;
    if (!featured || !context) {
        // Assigned only on a real change, so that clearing an empty value does not publish it
        // again.
        if (featuredInstructor.get()) {
            featuredInstructor = nullptr;
        }
        return;
    }
    auto request = VexloContainer::Instructor::fetchRequest(featured->instructor());
    request.returnsObjectsAsFaults = false;
    m_instructorResults = context->liveFetch(std::move(request));
    // The live list runs again on the screens' context after each save of the instructors, so the
    // card names an instructor stored while it is on screen (the start-up's download, say).
    m_instructorWatch = m_instructorResults->publisher().sink(Reactive::whileAlive(
        weak_from_this(),
        [classUuid = featured->uuid(), instructorUuid = featured->instructor()](
            DashboardViewModel& self, const std::vector<std::shared_ptr<VexloContainer::Instructor>>& found) {
            auto instructor = found.empty() ? nullptr : found.front();
            // Compared by pointer, so a rerun of the list that finds the same record publishes
            // nothing.
            if (instructor != self.featuredInstructor.get()) {
                self.featuredInstructor = instructor;
            }
            // Asked once per showing: a download that stores no such instructor runs the list
            // again and would otherwise ask again, without end.
            if (!instructor && self.m_dependencies.askInstructor && self.m_instructorAsked != classUuid) {
                // Marked before the call, so a list that reruns during the request already sees it
                // as asked. The mark is the class's id, so another featured class in the same
                // showing can still ask for its instructor.
                self.m_instructorAsked = classUuid;
                self.m_dependencies.askInstructor(instructorUuid);
            }
        }));
}

// Runs in two stages, the choice of the class and then its detail, joined into one stream so that
// a failure of either ends in the same handler.
void DashboardViewModel::getWeekClass()
{
    // A dependency that was not supplied gives null, and the request is skipped before any loading
    // state is set.
    auto weekClass = m_dependencies.getWeekMediaItem ? m_dependencies.getWeekMediaItem() : nullptr;
    if (!weekClass || featuredClass.get()) {
        return;
    }
    auto detail = m_dependencies.getDetailMediaItem ? m_dependencies.getDetailMediaItem() : nullptr;
    if (m_dependencies.managerStates) {
        m_dependencies.managerStates->update(VexloDezedozStates::loading(screen));
    }
    using Result = Reactive::AnyPublisher<MediaItemPtr, UseCaseError>;
    const std::weak_ptr<DashboardViewModel> weak = weak_from_this();
    m_subscribers.insert(
        weekClass->execute(m_dependencies.backgroundContext)
            .flatMap([detail](const MediaItemPtr& item) -> Result {
                // An empty catalogue has no class of the week.
                if (!item) {
                    // Turning the empty result into a failure sends it through reportEnd, so the
                    // loading state set above is replaced by a failure.
                    return Reactive::Fail<MediaItemPtr, UseCaseError>(
                        UseCaseError{"No class of the week (404): the catalogue is empty"});
                }
                if (!detail) {
                    // Without a detail use case the class goes on as it was chosen. Just cannot
                    // fail, so its failure type is adapted to match the other branches.
                    return Reactive::Just(item).setFailureType<UseCaseError>();
                }
                return detail->publisher(item, screen);
            })
            .receiveOn(m_main)
            .sink(Reactive::whileAlive(
                      weak,
                      [](DashboardViewModel& self, const Reactive::Completion<UseCaseError>& completion) {
                          self.reportEnd(completion, "getWeekClass(context:)", [] {
                              LogCentral::Logger::info("Finished download week class", __FILE__,
                                                       "getWeekClass(context:)", LogCentral::GenericLogIdentifier);
                          });
                      }),
                  Reactive::whileAlive(weak, [](DashboardViewModel& self, const MediaItemPtr& item) {
                      auto shown = onContext(self.m_dependencies.mainContext.get(), item);
                      if (!shown) {
                          return;
                      }
                      // This assignment drives the rest: the subscriber in subscribe() presents
                      // the class, follows its instructor and requests the random classes.
                      self.featuredClass = shown;
                      if (self.m_dependencies.managerStates) {
                          self.m_dependencies.managerStates->update(VexloDezedozStates::loadedModel(screen, shown));
                      }
                  })));
}

// Shared by the requests for the week's class and for the random classes. A successful end is only
// logged, because the value handlers have already set the loaded state.
void DashboardViewModel::reportEnd(const Reactive::Completion<UseCaseError>& completion, std::string_view function,
                                   const std::function<void()>& logFinished)
{
    if (!completion.isFailure()) {
        logFinished();
        return;
    }
    if (m_dependencies.managerStates) {
        m_dependencies.managerStates->update(VexloDezedozStates::failure(screen, completion.error()));
    }
    logError(completion.error(), function);
}

void DashboardViewModel::getLastActivities()
{
    auto useCase = m_dependencies.getLastActivities ? m_dependencies.getLastActivities() : nullptr;
    if (!useCase) {
        return;
    }
    m_subscribers.insert(useCase->execute(m_dependencies.backgroundContext, lastActivitiesSize, screen)
                             .receiveOn(m_main)
                             .sink(
                                 [](const Reactive::Completion<UseCaseError>& completion) {
                                     // This handler logs and changes no state, so it needs no view
                                     // model and no lifetime guard.
                                     if (completion.isFailure()) {
                                         logError(completion.error(), "getLastActivities()");
                                     } else {
                                         LogCentral::Logger::info("Finished download last activities", __FILE__,
                                                                  "getLastActivities()",
                                                                  LogCentral::GenericLogIdentifier);
                                     }
                                 },
                                 Reactive::whileAlive(weak_from_this(), [](DashboardViewModel& self,
                                                                           const std::vector<ActivityPtr>& activities) {
                                     self.lastActivities = onContext(self.m_dependencies.mainContext.get(), activities);
                                 })));
}

// Takes the list by value because it filters and sorts its own copy, leaving the published
// activities in their order.
std::vector<Foundation::Uuid> DashboardViewModel::excludedClasses(std::vector<ActivityPtr> activities)
{
    // Nulls have to go before the sort, whose comparison dereferences both sides.
    std::erase(activities, nullptr);
    // Newest first, with rides of equal start time keeping their given order.
    std::ranges::stable_sort(activities, [](const ActivityPtr& lhs, const ActivityPtr& rhs) {
        return lhs->startTime1970() > rhs->startTime1970();
    });
    std::vector<Foundation::Uuid> excluded;
    // With start times 100, 300 and 200 and a limit of two, the classes of 300 and 200 are
    // excluded. The limit counts rides, so a class ridden twice takes two places, and a shorter
    // list is used whole.
    for (std::size_t index = 0; index < activities.size() && index < excludedRides; ++index) {
        excluded.push_back(activities[index]->classUUID());
    }
    return excluded;
}

// Without a featured class nothing is requested, so activities that arrive first wait in
// lastActivities until the class is there.
void DashboardViewModel::getRandom(const MediaItemPtr& featured, const std::vector<ActivityPtr>& activities)
{
    auto useCase = m_dependencies.getRandomClass ? m_dependencies.getRandomClass() : nullptr;
    if (!useCase || !featured) {
        return;
    }
    const auto excluded = excludedClasses(activities);
    if (m_dependencies.managerStates) {
        m_dependencies.managerStates->update(VexloDezedozStates::loading(screen));
    }
    const std::weak_ptr<DashboardViewModel> weak = weak_from_this();
    m_subscribers.insert(
        useCase->execute(featured->uuid(), excluded)
            .receiveOn(m_main)
            .sink(Reactive::whileAlive(
                      weak,
                      [](DashboardViewModel& self, const Reactive::Completion<UseCaseError>& completion) {
                          self.reportEnd(completion, "getRandom(featuredClass:lastActivities:)", [] {
                              LogCentral::Logger::debug("Finished get Random Class", __FILE__,
                                                        "getRandom(featuredClass:lastActivities:)",
                                                        LogCentral::GenericLogIdentifier);
                          });
                      }),
                  Reactive::whileAlive(weak, [](DashboardViewModel& self, const std::vector<MediaItemPtr>& items) {
                      auto shown = onContext(self.m_dependencies.mainContext.get(), items);
                      if (self.m_dependencies.managerStates) {
                          // The state takes a list of the base record type, so the classes are
                          // copied into one. This has to happen before the list is moved away
                          // below.
                          self.m_dependencies.managerStates->update(VexloDezedozStates::loadedModels(
                              screen,
                              std::vector<std::shared_ptr<VexloContainer::ManagedObject>>(shown.begin(), shown.end())));
                      }
                      self.randomMediaItems = std::move(shown);
                  })));
}

// No result is read here, and the returned subscription is kept with the others so that it ends
// when the dashboard disappears.
void DashboardViewModel::getDetailMediaItem(const MediaItemPtr& mediaItem)
{
    auto useCase = m_dependencies.getDetailMediaItem ? m_dependencies.getDetailMediaItem() : nullptr;
    if (!useCase || !mediaItem) {
        return;
    }
    m_subscribers.insert(useCase->execute(mediaItem, screen));
}

void DashboardViewModel::playFeaturedClass()
{
    const auto featured = featuredClass.get();
    if (!m_dependencies.player || !featured) {
        return;
    }
    // The analytics context travels with the class and marks it as started from the dashboard's
    // featured card. The player's immediate decision goes to follow().
    follow(m_dependencies.player->play(
        {featured,
         {{VexloAnalytics::ManagerAnalyticsService::Constants::ClassDetails::context,
           VexloAnalytics::ManagerAnalyticsService::Constants::ClassDetails::dashboardFeatured}}},
        startDelay));
}

// An answer can lead to the same decisions as the first tap, so it takes the same path through
// follow().
void DashboardViewModel::answer(VexloComponents::ClassPlayer::Answer answer)
{
    if (m_dependencies.player) {
        follow(m_dependencies.player->answer(answer));
    }
}

void DashboardViewModel::follow(VexloComponents::ClassPlayer::Decision decision)
{
    // The question and the sheets are the player's; the class's description is the dashboard's.
    if (decision == VexloComponents::ClassPlayer::Decision::notRidableYet) {
        // Asked for with its video's address.
        getDetailMediaItem(featuredClass.get());
    }
}

} // namespace VexloDashboard
