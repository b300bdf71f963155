/*
 * Checks the screen model from the outside, over a real view model. Each test changes the stored
 * rider, the stored objects or the view model's published values by hand, runs the main loop so
 * that the changes arrive, then reads the properties and counts the signals. The fixture gives the
 * store, the scheduler and a player that records starts instead of opening a workout; make()
 * builds both models on them. Delays are passed by advancing the scheduler, so no test waits in
 * real time.
 */
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "DashboardScreenModel.h"
#include "Domain/CalendarProtocol.h"
#include "Domain/WeekMinutesService.h"
#include "Foundation/UserDefaults.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/User.h"
#include "support/Announcements.h"
#include "support/RecordingPlayer.h"
#include "support/StoreFixture.h"

namespace VexloDashboard {
namespace {

using namespace std::chrono_literals;

/// The greeting's text; every other key reads as itself.
std::string greeting(std::string_view key)
{
    // The view model puts the first name in place of %@, so "Ana" gives "Hello, Ana!".
    return key == "list_of_classes_greeting_message" ? std::string("Hello, %@!") : std::string(key);
}

// Googletest makes a new fixture for each test, so no rider, stored class or recorded request
// carries over from one to the next. Within a test the fixture is shared by all the screens made.
class DashboardScreenModelTest : public ::testing::Test {
protected:
    // Stores a class with a new uuid and a fixed title, so two calls give classes that differ by
    // uuid but not by title. Without a video the class cannot be started.
    std::shared_ptr<VexloContainer::MediaItem> storedClass(std::optional<std::string> video)
    {
        auto item = store.main->insertNewObject<VexloContainer::MediaItem>();
        item->setUuid(Foundation::Uuid::random());
        item->setTitle("Endurance Ride 20'");
        item->setVideoUrl(std::move(video));
        // EXPECT rather than ASSERT: a fatal assertion returns without a value, which a function
        // with a result does not allow.
        EXPECT_TRUE(store.main->save());
        return item;
    }

    // Can be called again within a test: `viewModel` then points to the newest one, while an
    // earlier screen keeps its own alive. Each call also sets the rider back to "Ana" and band 2.
    std::unique_ptr<DashboardScreenModel> make(std::shared_ptr<VexloDomain::WeekMinutesService> weekMinutes,
                                               DashboardScreenModel::Pieces pieces = {})
    {
        rider->setFirstName("Ana");
        rider->setHoursTraining(2);
        EXPECT_TRUE(store.main->save());
        // No loads: the test hands the view model its featured class.
        DashboardViewModel::Dependencies dependencies;
        // The view model shares the fixture's rider object, so a name set later by a test is what
        // the next appear() reads.
        dependencies.user = rider;
        dependencies.localized = greeting;
        // Both contexts are the same one, so what a test stores there needs no merge to be seen by
        // the view model.
        dependencies.backgroundContext = store.main;
        dependencies.mainContext = store.main;
        dependencies.player = starts.player;
        // Only notes the request. The test plays the download itself by storing an instructor
        // afterwards.
        dependencies.askInstructor = [this](const Foundation::Uuid& uuid) { instructorsAsked.push_back(uuid); };
        viewModel = DashboardViewModel::make(std::move(dependencies), store.scheduler);
        // No open callbacks are given: a pick would be recorded in the view model and go no
        // further.
        return std::make_unique<DashboardScreenModel>(viewModel, std::move(weekMinutes), std::move(pieces), nullptr,
                                                      nullptr, store.scheduler);
    }

    // Declared first because the rider and the player are made from it; destroyed in reverse
    // order, they also go before it.
    VexloContainer::testing::StoreFixture store;
    std::shared_ptr<VexloContainer::User> rider = store.main->insertNewObject<VexloContainer::User>();
    VexloComponents::testing::RecordingPlayer starts{store.scheduler};
    std::shared_ptr<DashboardViewModel> viewModel;
    /// The instructors the view model asked the instructors' service for.
    std::vector<Foundation::Uuid> instructorsAsked;
};

/// The greeting, the weekly block and the featured card as the screen reads them: display-ready
/// texts from the stored rider and the view model, each change announced once.
TEST_F(DashboardScreenModelTest, ShowsTheGreetingTheWeekAndTheFeaturedClass)
{
    // The in-memory defaults keep the minutes away from the machine's real settings, and the
    // shared scheduler lets runMainLoop() deliver their changes.
    auto minutes =
        std::make_shared<VexloDomain::WeekMinutesService>(rider->uuid(), std::make_unique<VexloDomain::VXCalendar>(),
                                                          Foundation::UserDefaults::makeInMemory(), store.scheduler);
    const auto screen = make(minutes);
    // The spies listen from before the first showing, so the counts of 1 below also prove that
    // showing an empty card announced nothing.
    QSignalSpy hasFeaturedChanged(screen.get(), &DashboardScreenModel::hasFeaturedClassChanged);
    QSignalSpy featuredUuidChanged(screen.get(), &DashboardScreenModel::featuredUuidChanged);
    QSignalSpy featuredTitleChanged(screen.get(), &DashboardScreenModel::featuredTitleChanged);
    screen->appear();
    store.runMainLoop();
    EXPECT_EQ(screen->greeting(), QStringLiteral("Hello, Ana!"));
    ASSERT_TRUE(screen->showsWeekMinutes());
    // 240 minutes are four hours, halfway through the band.
    EXPECT_EQ(screen->weekGoalText(), QStringLiteral("240")) << "the band of 3 to 5 hours";
    EXPECT_FALSE(screen->hasFeaturedClass());
    EXPECT_FALSE(screen->askingDeviceNotConnected());
    EXPECT_FALSE(screen->shownScreen().has_value());

    // Minutes and class both change before a single run of the loop, which has to deliver the two.
    minutes->goalValue = 60.0;
    const auto featured = storedClass("https://media.vexlo.example/v.mp4");
    viewModel->featuredClass = featured;
    store.runMainLoop();
    EXPECT_EQ(screen->weekMinutesText(), QStringLiteral("60"));
    // 60 of 240 minutes.
    EXPECT_DOUBLE_EQ(screen->weekProgress(), 0.25);
    EXPECT_TRUE(screen->hasFeaturedClass());
    EXPECT_EQ(screen->featuredTitle(), QStringLiteral("Endurance Ride 20'"));
    EXPECT_EQ(screen->featuredUuid().toStdString(), featured->uuid().lowercasedString());
    EXPECT_EQ(hasFeaturedChanged.count(), 1);
    EXPECT_EQ(featuredUuidChanged.count(), 1);
    EXPECT_EQ(featuredTitleChanged.count(), 1);

    // A name changed elsewhere shows at the next showing.
    screen->disappear();
    // Not saved, and no loop is run before the check: appear() itself reads the name from the
    // rider object.
    rider->setFirstName("Bea");
    screen->appear();
    EXPECT_EQ(screen->greeting(), QStringLiteral("Hello, Bea!"));

    // This resets the rider's name to "Ana", which no longer matters, as the first screen is not
    // read again.
    const auto without = make(nullptr);
    EXPECT_FALSE(without->showsWeekMinutes());
}

/// Each featured-card and weekly figure announces its own change, and only when its own value
/// changed: another class of the same title is a new uuid with the same title, a few seconds more
/// may move the track but not the whole minutes, a new band moves the goal but not the minutes.
TEST_F(DashboardScreenModelTest, EachFigureIsAnnouncedOnlyWhenItsOwnValueChanged)
{
    auto minutes =
        std::make_shared<VexloDomain::WeekMinutesService>(rider->uuid(), std::make_unique<VexloDomain::VXCalendar>(),
                                                          Foundation::UserDefaults::makeInMemory(), store.scheduler);
    const auto screen = make(minutes);
    screen->appear();
    minutes->goalValue = 60.0;
    viewModel->featuredClass = storedClass("https://media.vexlo.example/v.mp4");
    store.runMainLoop();

    using Model = DashboardScreenModel;
    using Counts = VexloComponents::testing::Announcements::Counts;
    // Attached once the starting values have arrived, so the first step counts only what it
    // changes itself.
    VexloComponents::testing::Announcements announced(screen.get(),
                                                      {{"hasFeaturedClass", &Model::hasFeaturedClassChanged},
                                                       {"featuredUuid", &Model::featuredUuidChanged},
                                                       {"featuredTitle", &Model::featuredTitleChanged},
                                                       {"weekMinutesText", &Model::weekMinutesTextChanged},
                                                       {"weekGoalText", &Model::weekGoalTextChanged},
                                                       {"weekProgress", &Model::weekProgressChanged}});

    // One change and the signals it must cause, named as in the list above. A signal missing from
    // `expected` must not come at all.
    struct Step {
        const char* name;
        std::function<void()> act;
        Counts expected;
    };
    // The steps build on each other, so their order matters. From 60 of 240 minutes, 60.2 keeps
    // the text and moves the track from 0.25 to about 0.251; 61.2 gives "61" and 0.255; band 3
    // raises the goal to 390, and the track falls to about 0.157 with the minutes unchanged.
    const std::vector<Step> steps{
        {"another class of the same title",
         [&] { viewModel->featuredClass = storedClass(std::nullopt); },
         {{"featuredUuid", 1}}},
        {"no featured class",
         [&] { viewModel->featuredClass = nullptr; },
         {{"hasFeaturedClass", 1}, {"featuredUuid", 1}, {"featuredTitle", 1}}},
        {"a few seconds more: the same whole minutes", [&] { minutes->goalValue = 60.2; }, {{"weekProgress", 1}}},
        {"a minute more", [&] { minutes->goalValue = 61.2; }, {{"weekMinutesText", 1}, {"weekProgress", 1}}},
        {"a higher band at the next showing",
         [&] {
             // The goal is read at a showing, so the new band needs the screen to leave and come
             // back.
             screen->disappear();
             rider->setHoursTraining(3);
             // A failure here leaves only this lambda; the loop below goes on with its checks.
             ASSERT_TRUE(store.main->save());
             screen->appear();
         },
         {{"weekGoalText", 1}, {"weekProgress", 1}}},
        {"the same showing again",
         [&] {
             // appear() runs all its refreshes again, but each finds the value it already holds,
             // so nothing may be announced.
             screen->disappear();
             screen->appear();
         },
         {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        store.runMainLoop();
        // Taking the counts also starts them afresh, so each step is judged alone.
        EXPECT_EQ(announced.take(), step.expected);
    }
    // The values left by the whole sequence: band 3's goal, 61.2 shown as whole minutes, and the
    // class cleared by the second step.
    EXPECT_EQ(screen->weekGoalText(), QStringLiteral("390"));
    EXPECT_EQ(screen->weekMinutesText(), QStringLiteral("61"));
    EXPECT_FALSE(screen->hasFeaturedClass());
    screen->disappear();
}

/// The featured card's play asks the class player; a start hands the class over half a second
/// later. Leaving the dashboard first drops it; a class without its video is not started; with
/// no device the question comes first, and its "start anyway" starts the class.
TEST_F(DashboardScreenModelTest, PlayRequestsTheFeaturedClassThroughTheClassPlayer)
{
    // `starts` tells whether the class must reach the player in the end. `deviceConnected` comes
    // last with a default, so only the case without a device has to name it.
    struct Case {
        const char* name;
        std::optional<std::string> video;
        bool leaveFirst;
        bool starts;
        bool deviceConnected = true;
    };
    const std::vector<Case> cases{
        {"a class with its video starts half a second later", "https://media.vexlo.example/v.mp4", false, true},
        {"the dashboard left before: nothing starts", "https://media.vexlo.example/v.mp4", true, false},
        {"no video yet: nothing starts", std::nullopt, false, false},
        {"no device: started anyway from the question", "https://media.vexlo.example/v.mp4", false, true, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The recording player serves all the cases: without this the class started by the first
        // would be counted in the second. The device is set before the press, which is when it
        // matters.
        starts.played.clear();
        starts.deviceConnected = testCase.deviceConnected;
        // A new pair of models for each case, so no pending start or open question is inherited.
        const auto screen = make(nullptr);
        screen->appear();
        const auto featured = storedClass(testCase.video);
        viewModel->featuredClass = featured;
        store.runMainLoop();

        screen->playFeaturedClass();
        store.runMainLoop();
        // The question depends on the device alone here: the class without a video raises none, as
        // its device is connected.
        EXPECT_EQ(screen->askingDeviceNotConnected(), !testCase.deviceConnected);
        if (!testCase.deviceConnected) {
            // The half second runs from this answer, not from the press, so the same 499 + 1 ms
            // check below fits all the cases.
            screen->startWithoutDevice();
            store.runMainLoop();
            EXPECT_FALSE(screen->askingDeviceNotConnected());
        }
        store.scheduler.advance(499ms);
        EXPECT_TRUE(starts.played.empty()) << "not before half a second";
        if (testCase.leaveFirst) {
            // Leaves one millisecond before the start is due, so a start already waiting has to be
            // dropped, not merely one not yet asked for.
            screen->disappear();
        }
        // Completes the 500 ms, the first moment at which the class may be handed over.
        store.scheduler.advance(1ms);
        // Fatal on purpose: front() below must not be called on an empty list.
        ASSERT_EQ(starts.played.size(), testCase.starts ? 1U : 0U);
        if (testCase.starts) {
            // Compares pointers: the player must get the very object that was featured, not
            // another with the same uuid.
            EXPECT_EQ(starts.played.front().selected, featured);
            EXPECT_EQ(starts.played.front().analytics.at("CONTEXT"),
                      VexloAnalytics::AnalyticsValue("DASHBOARD_FEATURED"));
        }
        // Ends this case's showing before its models go; after leaving early it is the second call
        // in a row.
        screen->disappear();
    }
}

/// The featured card shows the class's header as the class detail does: route line, length,
/// level, language, cadence zones, and the instructor with its avatar: a missing instructor is
/// asked for once, and named as soon as the store has it, while the card is on screen; each
/// instructor's avatar is asked for once.
TEST_F(DashboardScreenModelTest, TheFeaturedCardShowsTheClassHeaderFacts)
{
    // Declared before the screen, whose loader writes to it by reference, so it is still there
    // when the screen is destroyed.
    std::vector<std::string> avatarsAsked;
    DashboardScreenModel::Pieces pieces;
    pieces.loadAvatar = [&](const VexloContainer::Instructor& instructor) {
        avatarsAsked.push_back(instructor.uuid().lowercasedString());
    };
    const auto screen = make(nullptr, std::move(pieces));
    // The screen keeps one header object for its whole life and refills it, so this pointer stays
    // good as the class changes.
    const auto* header = screen->featuredHeader();
    screen->appear();
    EXPECT_TRUE(header->durationText().isEmpty()) << "no featured class: no facts";

    const auto featured = storedClass("https://media.vexlo.example/v.mp4");
    featured->setPolyLineGrpah("_p~iF~ps|U");
    // 1,200,000 ms are 1200 seconds, or 20 minutes, shown as 20'00''.
    featured->setDuration(1'200'000);
    featured->setLevel(2);
    featured->setLanguage("es");
    const auto instructorUuid = Foundation::Uuid::random();
    // The class only names its instructor by uuid; no instructor with that uuid is in the store
    // yet.
    featured->setInstructor(instructorUuid);
    auto block = store.main->insertNewObject<VexloContainer::InfoBlock>();
    block->setZoneValue(1);
    // From 0 to 300 seconds, which gives the zone time of 300 checked below.
    block->setStartSeconds(0);
    block->setEndSeconds(300);
    block->setCadenceMin(80);
    block->setCadenceMax(90);
    featured->addToBlocks(block);
    // storedClass() saved before these facts were set, so they need a save of their own before the
    // class is shown.
    ASSERT_TRUE(store.main->save());
    // Attached before the class is featured, so the change from no level to the first one is
    // counted.
    QSignalSpy level(header, &VexloComponents::ClassHeaderModel::levelKeyChanged);
    QSignalSpy instructorKnown(header, &VexloComponents::ClassHeaderModel::instructorKnownChanged);
    viewModel->featuredClass = featured;
    store.runMainLoop();
    EXPECT_EQ(header->polyline(), QStringLiteral("_p~iF~ps|U"));
    EXPECT_EQ(header->durationText(), QStringLiteral("20'00''"));
    EXPECT_EQ(header->levelKey(), QStringLiteral("LEVEL.HARD"));
    EXPECT_EQ(header->languageName(), QStringLiteral("Spanish"));
    ASSERT_EQ(header->cadenceZones().size(), 1);
    EXPECT_EQ(header->cadenceZones().at(0).toMap().value(QStringLiteral("time")).toLongLong(), 300);
    EXPECT_FALSE(header->instructorKnown()) << "the instructor is not stored yet";
    // Without a stored instructor there is no key, and without a key the avatar loader is not
    // called.
    EXPECT_TRUE(header->avatarKey().isEmpty());
    EXPECT_TRUE(avatarsAsked.empty());
    EXPECT_EQ(level.count(), 1);
    EXPECT_EQ(instructorsAsked, std::vector<Foundation::Uuid>{instructorUuid}) << "the missing instructor is asked for";

    // A download that stores other instructors asks nothing more.
    auto other = store.main->insertNewObject<VexloContainer::Instructor>();
    other->setUuid(Foundation::Uuid::random());
    other->setName("Someone Else");
    ASSERT_TRUE(store.main->save());
    store.runMainLoop();
    EXPECT_FALSE(header->instructorKnown());
    EXPECT_EQ(instructorsAsked.size(), 1U) << "asked once per showing";

    // The instructors' download stores the instructor while the card is shown: it is named then.
    auto instructor = store.main->insertNewObject<VexloContainer::Instructor>();
    // The uuid the class names, so this time the store's answer fits the featured class.
    instructor->setUuid(instructorUuid);
    instructor->setName("Ana Ribera");
    ASSERT_TRUE(store.main->save());
    // One run carries the whole chain: the save reaches the followed instructor, its publisher
    // makes the screen read the header again, and the new key asks for the avatar.
    store.runMainLoop();
    EXPECT_TRUE(header->instructorKnown());
    EXPECT_EQ(header->instructorName(), QStringLiteral("Ana Ribera"));
    EXPECT_EQ(header->avatarKey().toStdString(), "instructor-" + instructorUuid.lowercasedString());
    EXPECT_EQ(instructorKnown.count(), 1);
    // The whole header was filled a second time, yet a fact with the same value must not be
    // announced again.
    EXPECT_EQ(level.count(), 1) << "the level did not change";
    ASSERT_EQ(avatarsAsked.size(), 1U);
    EXPECT_EQ(avatarsAsked.front(), instructorUuid.lowercasedString());

    // The new showing works out the header again, but its key equals the one remembered, so the
    // loader is not called.
    screen->disappear();
    screen->appear();
    EXPECT_EQ(avatarsAsked.size(), 1U) << "the avatar is asked for once";
    screen->disappear();
}

} // namespace
} // namespace VexloDashboard
