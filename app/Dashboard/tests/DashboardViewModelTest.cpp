/*
 * Runs the dashboard view model against a test store and hand-written use cases, covering the
 * greeting, the weekly goal, the suggestions, the loading states and the delayed start of the
 * featured class. The fixture shares its fakes with the model, so a test sets the answers, calls
 * `onAppear`, then reads counters and recorded calls. The week's class arrives when the test sends
 * it, while the other fakes answer at once. Tests run `store.runMainLoop()` to let results through
 * and advance `store.scheduler` to pass time.
 */
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Dashboard/DashboardViewModel.h"
#include "Domain/WeekMinutesService.h"
#include "Reactive/CurrentValueSubject.h"
#include "Reactive/Fail.h"
#include "Reactive/Just.h"
#include "Reactive/PassthroughSubject.h"
#include "UseCases/GetDetailMediaItem.h"
#include "UseCases/GetLastActivities.h"
#include "UseCases/GetRandomClass.h"
#include "UseCases/GetWeekMediaItem.h"
#include "UseCases/ManagerStates.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/User.h"
#include "support/RecordingPlayer.h"
#include "support/StoreFixture.h"

namespace VexloDashboard {
namespace {

using VexloContainer::testing::uuidFrom;
using VexloUseCases::UseCaseError;
using MediaItemPtr = std::shared_ptr<VexloContainer::MediaItem>;
using ActivityPtr = std::shared_ptr<VexloContainer::Activity>;
using Classes = std::vector<MediaItemPtr>;
using Activities = std::vector<ActivityPtr>;

/// The class of the week: the subject's answer, asked for once per load.
struct WeekClass final : VexloUseCases::GetWeekMediaItem {
    Reactive::PassthroughSubject<MediaItemPtr, UseCaseError> answer;
    int calls = 0;
    Reactive::AnyPublisher<MediaItemPtr, UseCaseError>
    execute(const std::shared_ptr<VexloContainer::ObjectContext>&) override
    {
        ++calls;
        return answer;
    }
};

/// Random classes: each call is recorded and answered with `classes`.
struct RandomClasses final : VexloUseCases::GetRandomClass {
    // Both arguments are copied, because the references passed in may not outlive the call.
    struct Call {
        Foundation::Uuid featured;
        std::vector<Foundation::Uuid> excluded;
    };
    // Read at the moment of the call, so a test fills it before the featured class arrives. Left
    // empty, the use case still succeeds, with an empty list.
    Classes classes;
    std::vector<Call> calls;
    Reactive::AnyPublisher<Classes, UseCaseError> execute(const Foundation::Uuid& excludedUuid,
                                                          const std::vector<Foundation::Uuid>& excludedUuids) override
    {
        calls.push_back({excludedUuid, excludedUuids});
        return Reactive::Just(classes).setFailureType<UseCaseError>();
    }
};

// Past rides: answers at once with `activities` and ignores its arguments, so a test sees how the
// model itself treats the list.
struct LastActivities final : VexloUseCases::GetLastActivities {
    Activities activities;
    int calls = 0;
    Reactive::AnyPublisher<Activities, UseCaseError> execute(const std::shared_ptr<VexloContainer::ObjectContext>&,
                                                             std::int64_t, VexloUseCases::RegisterReferences) override
    {
        ++calls;
        return Reactive::Just(activities).setFailureType<UseCaseError>();
    }
};

/// The class's description: answers with the class itself; `execute` only counts.
struct Detail final : VexloUseCases::GetDetailMediaItem {
    // Raised by the overload that takes a class; the URL overload and both publishers leave it
    // alone, so it shows which way the model went.
    int executed = 0;
    using VexloUseCases::GetDetailMediaItem::execute;
    Reactive::AnyCancellable execute(const MediaItemPtr&, VexloUseCases::RegisterReferences,
                                     VexloUseCases::UseCaseOutcome) override
    {
        ++executed;
        return {};
    }
    Reactive::AnyPublisher<MediaItemPtr, UseCaseError> publisher(const MediaItemPtr& mediaItem,
                                                                 VexloUseCases::RegisterReferences) override
    {
        return Reactive::Just(mediaItem).setFailureType<UseCaseError>();
    }
    Reactive::AnyCancellable execute(const Foundation::Url&, VexloUseCases::RegisterReferences) override { return {}; }
    Reactive::AnyPublisher<MediaItemPtr, UseCaseError> publisher(const Foundation::Url&,
                                                                 VexloUseCases::RegisterReferences) override
    {
        return Reactive::Fail<MediaItemPtr, UseCaseError>(UseCaseError{"unused"});
    }
};

// Holds the store, the fakes and the rider. GoogleTest builds a new fixture for each test, so the
// counters start at zero.
class DashboardViewModelTest : public ::testing::Test {
protected:
    // Saves a class whose UUID and title both come from `seed`. Two calls with the same seed give
    // two objects with equal UUIDs, which is how a repeated class is set up. `std::nullopt` gives
    // a class without a video.
    MediaItemPtr storedClass(std::uint8_t seed, std::optional<std::string> video = "https://media.vexlo.example/v.mp4")
    {
        auto item = store.main->insertNewObject<VexloContainer::MediaItem>();
        item->setUuid(uuidFrom(seed));
        item->setTitle("Class " + std::to_string(seed));
        item->setVideoUrl(std::move(video));
        EXPECT_TRUE(store.main->save());
        return item;
    }

    ActivityPtr storedActivity(std::uint8_t classSeed, int minutesAgo)
    {
        auto activity = store.main->insertNewObject<VexloContainer::Activity>();
        activity->setClassUUID(uuidFrom(classSeed));
        // Start times count back from a fixed point, 1000 hours after the default date, so their
        // order depends on `minutesAgo` alone: 10 gives an earlier start than 5.
        activity->setStartTime1970(VexloContainer::Date{} + std::chrono::hours(1000) -
                                   std::chrono::minutes(minutesAgo));
        activity->setActivityUrl("https://api.vexlo.example/activity/" + std::to_string(classSeed));
        EXPECT_TRUE(store.main->save());
        return activity;
    }

    // Builds the model over the fixture's single rider, so a second call renames the rider of the
    // first model too. The lambdas capture `this`, so the model must not ask for a use case once
    // the fixture is gone.
    std::shared_ptr<DashboardViewModel> make(std::optional<std::string> firstName = "Ana")
    {
        rider->setUuid(uuidFrom(200));
        rider->setFirstName(std::move(firstName));
        EXPECT_TRUE(store.main->save());
        // Both contexts are the store's main one, so background work uses the same context as the
        // test. Each provider returns the same shared fake on every call, which keeps the counters
        // in one place.
        return DashboardViewModel::make({.user = rider,
                                         .localized =
                                             [](std::string_view key) {
                                                 return key == "list_of_classes_greeting_message"
                                                            ? std::string("Hello, %@!")
                                                            : std::string(key);
                                             },
                                         .backgroundContext = store.main,
                                         .mainContext = store.main,
                                         .managerStates = &states,
                                         .managerAnalyticsService = nullptr,
                                         .getWeekMediaItem = [this] { return weekClass; },
                                         .getDetailMediaItem = [this] { return detail; },
                                         .getRandomClass = [this] { return randomClasses; },
                                         .getLastActivities = [this] { return lastActivities; },
                                         .player = starts.player,
                                         .askInstructor = {}},
                                        store.scheduler);
    }

    // Declared first, since `rider` and `starts` are initialised from it and members are built in
    // declaration order.
    VexloContainer::testing::StoreFixture store;
    std::shared_ptr<VexloContainer::User> rider = store.main->insertNewObject<VexloContainer::User>();
    VexloUseCases::ManagerStates states;
    std::shared_ptr<WeekClass> weekClass = std::make_shared<WeekClass>();
    std::shared_ptr<RandomClasses> randomClasses = std::make_shared<RandomClasses>();
    std::shared_ptr<LastActivities> lastActivities = std::make_shared<LastActivities>();
    std::shared_ptr<Detail> detail = std::make_shared<Detail>();
    // Shares the store's scheduler with the model, so both run on the same clock.
    VexloComponents::testing::RecordingPlayer starts{store.scheduler};
    // Bound to a member of `starts`, so it must stay declared after it; new plays show up here
    // without another lookup.
    const std::vector<VexloComponents::MediaItemAndAnalytics>& played = starts.played;
};

TEST_F(DashboardViewModelTest, GreetsByFirstName)
{
    struct Case {
        std::optional<std::string> firstName;
        std::string greeting;
        const char* rule;
    };
    // In the last row the name holds the placeholder itself: `100%@ Ana` replaces the one `%@` of
    // the format, and its own `%@` must stay as text.
    const Case cases[] = {
        {"Ana", "Hello, Ana!", "the first name fills the format"},
        {std::nullopt, "Hello, Vexloer!", "no first name: the fallback"},
        {"", "Hello, !", "an empty first name is a name"},
        {"100%@ Ana", "Hello, 100%@ Ana!", "a name is never read as a format"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(make(c.firstName)->greeting(), c.greeting) << c.rule;
    }
}

TEST_F(DashboardViewModelTest, TheGreetingAndTheWeeklyGoalFollowTheStoredRider)
{
    rider->setHoursTraining(1);
    const auto model = make("Ana");
    const auto goal = model->weekGoalMinutes();
    // The rider renames and answers the questionnaire's band elsewhere (the profile, the
    // questionnaire): the kept dashboard reads the record again.
    rider->setFirstName(std::string("Bea"));
    rider->setHoursTraining(4);
    ASSERT_TRUE(store.main->save());
    EXPECT_EQ(model->greeting(), "Hello, Bea!");
    // If bands 1 and 4 shared a goal, the next check could pass on a stale value; this one rules
    // that out.
    EXPECT_NE(model->weekGoalMinutes(), goal);
    EXPECT_EQ(model->weekGoalMinutes(), VexloDomain::WeekMinutesService::goalMinutes(4));
}

TEST_F(DashboardViewModelTest, SuggestionsLeaveOutTheClassesOfTheSixLatestRides)
{
    struct Case {
        int rides;
        std::size_t excluded;
    };
    // The sizes lie on both sides of the limit of six: 5 and 6 keep every ride, 7 loses one, and
    // 30 shows that the limit holds far above it.
    for (const auto& c : {Case{0, 0}, Case{5, 5}, Case{6, 6}, Case{7, 6}, Case{30, 6}}) {
        Activities activities;
        // Oldest first in the list: the rule sorts them, latest first.
        for (int ride = 0; ride < c.rides; ++ride) {
            // With 7 rides the seeds run from 100 to 106 and the ages from 7 minutes down to 1, so
            // 106 is the latest. Each ride has its own class, so repeats cannot change the count.
            activities.push_back(storedActivity(static_cast<std::uint8_t>(100 + ride), c.rides - ride));
        }
        const auto excluded = DashboardViewModel::excludedClasses(activities);
        ASSERT_EQ(excluded.size(), c.excluded) << c.rides << " rides";
        if (!excluded.empty()) {
            EXPECT_EQ(excluded.front(), uuidFrom(static_cast<std::uint8_t>(100 + c.rides - 1)))
                << "the latest ride's class comes first";
        }
    }
}

TEST_F(DashboardViewModelTest, FirstAppearanceLoadsTheFeaturedClassThenItsSuggestions)
{
    const auto featured = storedClass(1);
    randomClasses->classes = {storedClass(2), storedClass(3), storedClass(2)};
    lastActivities->activities = {storedActivity(9, 10)};
    const auto model = make();
    model->onAppear();
    store.runMainLoop();
    EXPECT_TRUE(randomClasses->calls.empty()) << "no suggestions before the featured class";
    EXPECT_EQ(weekClass->calls, 1);
    EXPECT_EQ(lastActivities->calls, 1);

    weekClass->answer.send(featured);
    weekClass->answer.send(Reactive::Completion<UseCaseError>::finished());
    store.runMainLoop();
    EXPECT_EQ(model->featuredClass.get(), featured);
    EXPECT_EQ(model->viewToPresent.get(), DashboardViewModel::ViewToPresent::featured);
    ASSERT_FALSE(randomClasses->calls.empty());
    // The featured class travels as its own argument, and the excluded list holds the class of the
    // one past ride, so the two are checked apart. `back` looks at the latest request and leaves
    // their number open.
    EXPECT_EQ(randomClasses->calls.back().featured, uuidFrom(1));
    EXPECT_EQ(randomClasses->calls.back().excluded, std::vector{uuidFrom(9)});
    EXPECT_EQ(model->randomMediaItems.get().size(), 3U) << "a class may be suggested twice";
    ASSERT_TRUE(states.state(DashboardViewModel::screen));
    EXPECT_EQ(states.state(DashboardViewModel::screen)->kind, VexloUseCases::VexloDezedozStates::Kind::loadedModels);

    // Back on screen: the featured class is not loaded again.
    model->onDisappear();
    model->onAppear();
    store.runMainLoop();
    EXPECT_EQ(weekClass->calls, 1);
    // Unlike the featured class, the rides are asked for again on the second showing, which brings
    // the count to 2.
    EXPECT_EQ(lastActivities->calls, 2);
}

TEST_F(DashboardViewModelTest, WeekClassFailures)
{
    const auto model = make();
    model->onAppear();
    // A null class comes as a value and not as an error, yet the model must report it as a failed
    // load.
    weekClass->answer.send(nullptr);
    store.runMainLoop();
    EXPECT_FALSE(model->featuredClass.get()) << "an empty catalogue has no featured class";
    ASSERT_TRUE(states.state(DashboardViewModel::screen));
    EXPECT_EQ(states.state(DashboardViewModel::screen)->kind, VexloUseCases::VexloDezedozStates::Kind::failure);
    EXPECT_TRUE(randomClasses->calls.empty()) << "no suggestions without a featured class";
    EXPECT_TRUE(model->randomMediaItems.get().empty());

    // Gone while loading: the result is dropped, and the next showing asks again.
    weekClass->answer = {};
    // This pair ends the failed showing and starts a second load on the new subject; the
    // `onDisappear` that follows leaves that load unanswered.
    model->onDisappear();
    model->onAppear();
    model->onDisappear();
    weekClass->answer.send(storedClass(1));
    store.runMainLoop();
    EXPECT_FALSE(model->featuredClass.get());
    model->onAppear();
    // Three requests: the failed one, the one left midway and this one. The count is read without
    // running the main loop, so the request must be made inside `onAppear` itself.
    EXPECT_EQ(weekClass->calls, 3);
}

TEST_F(DashboardViewModelTest, PresentedClassAndActivityNeverStandTogether)
{
    const auto model = make();
    model->onAppear();
    store.runMainLoop();
    const VexloComponents::MediaItemAndAnalytics aClass{storedClass(1), {}};
    const VexloComponents::ActivityAndAnalytics anActivity{storedActivity(1, 5), {}};

    // The activity is set first so that setting the class has something to clear.
    model->presentActivity = anActivity;
    model->presentMediaItem = aClass;
    EXPECT_FALSE(model->presentActivity.get());
    EXPECT_EQ(model->viewToPresent.get(), DashboardViewModel::ViewToPresent::mediaitem);

    model->presentActivity = anActivity;
    EXPECT_FALSE(model->presentMediaItem.get());
    EXPECT_EQ(model->viewToPresent.get(), DashboardViewModel::ViewToPresent::activity);

    model->presentActivity = std::nullopt;
    EXPECT_EQ(model->viewToPresent.get(), DashboardViewModel::ViewToPresent::none);
}

TEST_F(DashboardViewModelTest, FeaturedClassStartsHalfASecondAfterAPressAndOnlyAfterAPress)
{
    const auto featured = storedClass(1);
    const auto model = make();
    model->onAppear();
    weekClass->answer.send(featured);
    store.runMainLoop();

    model->playFeaturedClass();
    // 499 ms and then 1 ms add up to exactly 500 ms, which pins the delay from both sides.
    store.scheduler.advance(std::chrono::milliseconds(499));
    EXPECT_TRUE(played.empty()) << "not before 0.5 s";
    store.scheduler.advance(std::chrono::milliseconds(1));
    ASSERT_EQ(played.size(), 1U);
    EXPECT_EQ(played[0].selected, featured);
    EXPECT_EQ(played[0].analytics.size(), 1U);
    EXPECT_EQ(played[0].analytics.at("CONTEXT"), VexloAnalytics::AnalyticsValue("DASHBOARD_FEATURED"));

    // The dashboard comes back after the ride: nothing starts without a press.
    model->onDisappear();
    model->onAppear();
    // Five seconds is ten times the delay, so a start set off by the return would have fired by
    // now.
    store.scheduler.advance(std::chrono::seconds(5));
    EXPECT_EQ(played.size(), 1U) << "the featured class does not start again by itself";
}

TEST_F(DashboardViewModelTest, FeaturedClassWithoutItsVideoAsksForItsDescription)
{
    const auto featured = storedClass(1, std::nullopt);
    const auto model = make();
    model->onAppear();
    weekClass->answer.send(featured);
    store.runMainLoop();
    model->playFeaturedClass();
    // One second is past the 500 ms delay, so an empty list means the start was withheld and is
    // not just late.
    store.scheduler.advance(std::chrono::seconds(1));
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(detail->executed, 1);
}

} // namespace
} // namespace VexloDashboard
