/*
 * Drives the activity detail's screen model and view model together over stored rides, a local
 * service and a registry of work states. Each test stores a ride, builds the two models on it,
 * acts through the screen (or puts a state into the registry) and then reads what the screen
 * shows, what was stored and what the service was asked. Two kinds of waiting are used:
 * `runMainLoop` and `scheduler.advance` move the virtual main queue, while `pumpUntil` waits for
 * work that the service answers in its own time. A screen value is therefore read after a turn of
 * the main loop, even when the view model's state has already been reached.
 */
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "DetailActivityScreenModel.h"
#include "History/DetailActivityViewModel.h"
#include "TestSupport/WaitOnQueue.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/MediaItem.h"
#include "support/ActivityServiceFixture.h"
#include "support/RecordingPlayer.h"

// Rides name only what differs from the default ride.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using namespace std::chrono_literals;
using VexloHistory::DetailActivityScreenModel;
using VexloHistory::DetailActivityViewModel;
using VexloUseCases::RegisterReferences;
using VexloUseCases::VexloDezedozStates;
using Kind = VexloDezedozStates::Kind;

/// The activity detail over the fixture rider's store and use cases on the local service, the
/// main queue on virtual time. Activities live in the main context, as a finished ride does.
class DetailActivityTest : public VexloUseCases::testing::ActivityServiceFixture {
protected:
    // The defaults describe a ride of 10 s at 150 W that has a class with a video and was never
    // sent: no `url` means the service holds no copy, no `uploadTime` means no upload was tried.
    // The two are separate because a ride can have been tried and still lack its address.
    // `videoUrl` counts only together with `withClass`.
    struct Ride {
        std::int64_t seconds = 10;
        std::int32_t power = 150;
        std::optional<std::string> url;
        std::optional<VexloContainer::Date> uploadTime;
        bool withClass = true;
        std::optional<std::string> videoUrl = "https://media.vexlo.test/class.mp4";
    };

    // Stores a ride in the main context and hands back the live object, which tests later change
    // or read again. Everything from creation to the save happens inside one block on that
    // context's queue.
    std::shared_ptr<VexloContainer::Activity> ride(const Ride& ride)
    {
        const auto context = m_store.main;
        return TestSupport::waitOnQueue(*context, [&] {
            auto activity = VexloContainer::Activity::create(context);
            activity->setUserUUID(VexloUseCases::testing::storeUuid(VexloUseCases::testing::kRiderUuid));
            activity->setActivityUuid(VexloContainer::Uuid(Foundation::Uuid::random().bytes()));
            activity->setClassUUID(VexloUseCases::testing::storeUuid("03f59550-c8b4-5335-8602-7c670cfd80a2"));
            activity->setNameClass("Endurance Ride 20'");
            activity->setClassMode("POWER");
            activity->setClassType("NORMAL");
            activity->setClassDurationMiliseconds(1'200'000);
            activity->setUserUpf(200);
            activity->setIntensityFactor(0.75F);
            // Each ride of a test starts one second after the one before, the first at
            // 1'766'000'001, because a deletion is recorded by its start time and two rides must
            // not share one.
            activity->setStartTime1970(VexloContainer::Date(1'766'000'000s + std::chrono::seconds(++m_rides)));
            activity->setEndTime1970(VexloContainer::Date(1'766'000'000s + std::chrono::seconds(ride.seconds)));
            // Stored durations and sample times are in milliseconds: the default 10 s becomes
            // 10'000 here, with samples at 0, 1'000 and so on up to 9'000.
            activity->setActivityDuration(ride.seconds * 1000);
            activity->setSampleTimeMiliseconds(1000);
            activity->setActivityUrl(ride.url);
            activity->setUploadTime1970(ride.uploadTime);
            // One sample per second, the last one a second before the end. A ride of 0 s skips the
            // loop and is stored without samples, a case the figures test relies on.
            for (std::int64_t second = 0; second < ride.seconds; ++second) {
                auto sample = VexloContainer::Sample::create(context);
                sample->setTimeMiliseconds(second * 1000);
                sample->setPower(ride.power);
                sample->setCadence(85);
                sample->setSpeed(8.0);
                activity->addToSamples(sample);
            }
            if (ride.withClass) {
                auto item = VexloContainer::MediaItem::create(context);
                // The same identifier as the activity's class, so that the stored class and the
                // ride's own reference to it agree.
                item->setUuid(VexloUseCases::testing::storeUuid("03f59550-c8b4-5335-8602-7c670cfd80a2"));
                item->setTitle("Endurance Ride 20'");
                item->setJsonUrl("https://api.vexlo.test/classes/03f59550.json");
                item->setVideoUrl(ride.videoUrl);
                activity->setMediaItem(item);
            }
            // An `ASSERT_` macro returns without a value and would not compile in a lambda that
            // returns the activity, hence `EXPECT_`.
            EXPECT_TRUE(context->save());
            return activity;
        });
    }

    // Builds the view model as history would open it, with the fixture's members as its
    // surroundings: registry, deleted start times, kept subscriptions and player. Without use
    // cases it has nothing to upload or delete with, which suits the tests that read figures, the
    // class header or the replay.
    std::shared_ptr<DetailActivityViewModel> model(const std::shared_ptr<VexloContainer::Activity>& activity,
                                                   bool withUseCases = true)
    {
        return DetailActivityViewModel::make(
            {.selected = activity, .analytics = {{"CONTEXT", std::string("HISTORY")}}},
            {.mainContext = m_store.main,
             .managerStates = &m_states,
             .useCases = withUseCases ? m_container : nullptr,
             .getDetailMediaItem = {},
             .backgroundContext = m_background,
             .managerAnalyticsService = nullptr,
             .deletedActivities = &m_deleted,
             .keepForever =
                 [this](Reactive::AnyCancellable subscription) { m_kept.push_back(std::move(subscription)); },
             .sendDeleteEvent = [this](const std::shared_ptr<VexloContainer::Activity>&) { ++m_deleteEvents; },
             .player = m_starts.player},
            m_store.scheduler);
    }

    /// The upload requests the local service recorded.
    std::size_t uploads() const
    {
        // Counts attempts, not successes: a POST answered with 500 is recorded too, so a refused
        // upload and its retry give 2. Deletions are also POSTs under the same path and are told
        // apart by their `/bulk-delete` ending.
        std::size_t count = 0;
        for (const auto& request : recorded()) {
            if (request["method"] == "POST" && request["path"].get<std::string>().starts_with("/users/") &&
                !request["path"].get<std::string>().ends_with("/bulk-delete")) {
                ++count;
            }
        }
        return count;
    }

    int m_rides = 0;
    std::vector<VexloContainer::Date> m_deleted;
    // Subscriptions handed over through `keepForever`. The fixture owns them, so work that must
    // outlast the view model goes on after that model is destroyed.
    std::vector<Reactive::AnyCancellable> m_kept;
    VexloComponents::testing::RecordingPlayer m_starts{m_store.scheduler};
    // A reference into `m_starts`, which must stay declared above it: members are initialised in
    // the order of their declaration.
    std::vector<VexloComponents::MediaItemAndAnalytics>& m_played = m_starts.played;
    int m_deleteEvents = 0;
};

// The upload document carries a stored class in full; these rides upload without one.
TEST_F(DetailActivityTest, ANeverUploadedRideUploadsOnAppearAndLosesItsUploadButton)
{
    // No address and no upload time: the state in which appearing starts the upload by itself.
    const auto activity = ride({.withClass = false});
    const auto viewModel = model(activity);
    DetailActivityScreenModel screen(viewModel, m_store.scheduler);
    EXPECT_TRUE(screen.showsUpload());
    std::vector<Kind> kinds;
    // Recording begins before `appear`, so the list has to hold `uploading` as well as the end
    // state. The result is kept in a local for the length of the test.
    auto recording = recordKinds(RegisterReferences::detailActivity, kinds);

    screen.appear();
    ASSERT_TRUE(pumpUntil([&] { return viewModel->state.get().kind == Kind::uploaded; }));
    EXPECT_EQ(kinds, (std::vector{Kind::uploading, Kind::uploaded}));
    // The view model can reach `uploaded` before the screen has refreshed; this turn lets the
    // button's state catch up.
    m_store.runMainLoop();
    EXPECT_TRUE(activity->activityUrl());
    EXPECT_FALSE(screen.showsUpload());
    EXPECT_TRUE(screen.deleteEnabled());
    EXPECT_EQ(uploads(), 1U);
}

TEST_F(DetailActivityTest, ARideWhoseUploadWasRefusedAsItEndedSaysSoInItsSummary)
{
    const auto activity = ride({.withClass = false});
    // The fault is spent on the first POST. The ride's own upload gets the 500, and the retry at
    // the end of the test is answered normally.
    service().addFault({{"path", "/users/*"}, {"method", "POST"}, {"times", 1}, {"status", 500}});
    // The workout starts the ride's upload as it ends; its summary opens a moment later.
    const auto rideUpload = m_container->getUploadActivityUseCase();
    // Registered as `inGame`, not as the detail's work, and started before the detail exists. The
    // detail has to recognise the failure as this ride's although it did not start the upload.
    const auto subscription = rideUpload->execute(activity, RegisterReferences::inGame);
    m_store.runMainLoop();
    const auto viewModel = model(activity);
    DetailActivityScreenModel screen(viewModel, m_store.scheduler);
    screen.appear();

    ASSERT_TRUE(pumpUntil([&] { return viewModel->rideUploadFailed(); }));
    m_store.runMainLoop();
    // Not the key of the detail's own refused upload, which is `activity_upload_failed`: the rider
    // is told that the upload at the ride's end failed.
    EXPECT_EQ(screen.failureKey(), QStringLiteral("activity_ride_upload_failed"));
    EXPECT_TRUE(screen.showsUpload());
    EXPECT_TRUE(screen.uploadEnabled());
    EXPECT_EQ(uploads(), 1U) << "the summary did not send the ride a second time";

    // Another ride's refused upload is not this one's.
    const auto other = ride({.withClass = false});
    const auto otherModel = model(other);
    m_store.runMainLoop();
    EXPECT_FALSE(otherModel->rideUploadFailed());

    // The button sends the ride under the detail's own name. Its success must clear the failure
    // left by the workout, and it brings the count to 2: the refused attempt and this one.
    screen.upload();
    ASSERT_TRUE(pumpUntil([&] { return viewModel->state.get().kind == Kind::uploaded; }));
    m_store.runMainLoop();
    EXPECT_TRUE(activity->activityUrl());
    EXPECT_TRUE(screen.failureKey().isEmpty());
    EXPECT_FALSE(screen.showsUpload());
    EXPECT_EQ(uploads(), 2U);
}

TEST_F(DetailActivityTest, ARefusedUploadIsSaidAndTheButtonTriesAgainWithTheSameIdentifier)
{
    const auto activity = ride({.withClass = false});
    const auto viewModel = model(activity);
    DetailActivityScreenModel screen(viewModel, m_store.scheduler);
    // One refusal, set before `appear`, so that it meets the automatic upload and leaves the
    // button's retry alone.
    service().addFault({{"path", "/users/*"}, {"method", "POST"}, {"times", 1}, {"status", 500}});

    screen.appear();
    ASSERT_TRUE(pumpUntil([&] { return viewModel->hasFailed(); }));
    m_store.runMainLoop();
    EXPECT_EQ(screen.failureKey(), QStringLiteral("activity_upload_failed"));
    EXPECT_TRUE(screen.showsUpload());
    EXPECT_TRUE(screen.uploadEnabled()) << "the button works again after a failure";
    // Taken between the two attempts: the retry must send the ride under the identifier it already
    // has, which is compared after the second upload.
    const auto identifier = activity->activityUuid();
    ASSERT_TRUE(activity->uploadTime1970()) << "the attempt stamped its time";

    // Appearing again does not upload an activity that was tried once.
    viewModel->uploadIfNeeded();
    m_store.runMainLoop();
    // The call does move the state on from the failure, so the unchanged count below shows that it
    // ran and chose not to send.
    EXPECT_EQ(viewModel->state.get().kind, Kind::loadedModel);
    EXPECT_EQ(uploads(), 1U);

    screen.upload();
    ASSERT_TRUE(pumpUntil([&] { return viewModel->state.get().kind == Kind::uploaded; }));
    EXPECT_EQ(uploads(), 2U);
    EXPECT_EQ(activity->activityUuid(), identifier);
    EXPECT_TRUE(activity->activityUrl());
    m_store.runMainLoop();
    EXPECT_TRUE(screen.failureKey().isEmpty());
}

// The registry's detail entry is shared by every detail of the session: it is mirrored, but what
// the screen shows of its work (loading, a failure, an upload holding the buttons back) is its own
// work's, or the workout's upload of this very ride.
TEST_F(DetailActivityTest, TheScreenShowsItsOwnWorkNeverAnotherDetailsEntry)
{
    // A ride that has its address starts no upload of its own, so whatever shows up below comes
    // from the registry events.
    const auto activity = ride({.url = "https://api.vexlo.test/a.json"});
    const auto viewModel = model(activity);
    DetailActivityScreenModel screen(viewModel, m_store.scheduler);
    const auto own = Foundation::Uuid(activity->activityUuid()->bytes());
    // `mirrored` is the kind the view model's state must have after the event, and `holdsButtons`
    // tells whether upload and delete are blocked meanwhile.
    struct Case {
        const char* name;
        VexloDezedozStates event;
        Kind mirrored;
        bool holdsButtons;
    };
    // The rows run in order on one view model, and some expectations carry over. An event of the
    // history or the workout does not touch the detail's entry, so the workout's deletion still
    // finds the `failure` of the row before, and the workout's upload finds the `uploading` of
    // another detail. Moving a row changes what its neighbours must expect.
    const std::vector<Case> cases{
        {"the history loading", VexloDezedozStates::loading(RegisterReferences::history), Kind::empty, false},
        {"another detail loading", VexloDezedozStates::loading(RegisterReferences::detailActivity), Kind::loading,
         false},
        {"another detail's failure", VexloDezedozStates::failure(RegisterReferences::detailActivity, {"refused"}),
         Kind::failure, false},
        {"the workout's deletion",
         VexloDezedozStates::withElement(Kind::deleted, RegisterReferences::inGame, std::nullopt), Kind::failure,
         false},
        {"another detail uploading another ride",
         VexloDezedozStates::withElement(Kind::uploading, RegisterReferences::detailActivity,
                                         Foundation::Uuid::random()),
         Kind::uploading, false},
        {"the workout uploading this ride",
         VexloDezedozStates::withElement(Kind::uploading, RegisterReferences::inGame, own), Kind::uploading, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_states.update(c.event);
        m_store.runMainLoop();
        EXPECT_EQ(viewModel->state.get().kind, c.mirrored);
        // Of the two `uploading` rows, the first carries a random identifier and leaves the
        // buttons usable; the second carries this ride's and blocks both. The match on the
        // identifier makes the difference, not the kind.
        EXPECT_EQ(screen.uploadEnabled(), !c.holdsButtons);
        EXPECT_EQ(screen.deleteEnabled(), !c.holdsButtons);
        EXPECT_FALSE(screen.loading());
        EXPECT_TRUE(screen.failureKey().isEmpty());
    }
    // With the registry emptied, the mirrored entry falls back to `empty` and does not keep the
    // last kind seen.
    m_states.removeAll();
    m_store.runMainLoop();
    EXPECT_EQ(viewModel->state.get().kind, Kind::empty);
}

// At a ride's end its own upload starts before the detail opens; the detail then leaves the
// upload to it and must show the outcome when it ends.
TEST_F(DetailActivityTest, TheRidesOwnUploadEndingTakesAwayTheUploadButton)
{
    // An upload time without an address: tried, but not answered yet. Appearing must leave such a
    // ride alone, while its button still shows.
    const auto activity = ride({.uploadTime = VexloContainer::Date(1'766'000'100s)});
    const auto viewModel = model(activity);
    DetailActivityScreenModel screen(viewModel, m_store.scheduler);
    viewModel->onAppear();
    m_store.runMainLoop();
    ASSERT_TRUE(screen.showsUpload());
    EXPECT_EQ(uploads(), 0U) << "the detail does not upload a ride whose upload has started";

    const auto own = Foundation::Uuid(activity->activityUuid()->bytes());
    m_states.update(VexloDezedozStates::withElement(Kind::uploading, RegisterReferences::inGame, own));
    m_store.runMainLoop();
    // What the ride's upload does when the service answers: the address saved, then its state.
    m_store.main->performAndWait([&] {
        activity->setActivityUrl("https://api.vexlo.test/a.json");
        EXPECT_TRUE(m_store.main->save());
    });
    // The state comes after the save on purpose. It is what prompts the screen to look again, and
    // by then the address must be readable on the activity.
    m_states.update(VexloDezedozStates::withElement(Kind::uploaded, RegisterReferences::inGame, own));
    m_store.runMainLoop();
    EXPECT_FALSE(screen.showsUpload());
    EXPECT_EQ(viewModel->state.get().kind, Kind::empty) << "the detail's own entry is untouched";
}

TEST_F(DetailActivityTest, TheDeletionRunsAfterTheScreenHasGone)
{
    const auto activity = ride({.url = "https://api.vexlo.test/a.json"});
    // Read while the activity is certainly there; after the deletion the recorded start time is
    // compared with this copy.
    const auto start = activity->startTime1970();
    {
        // The view model and the screen live in this block alone. At its end both are gone with
        // the delay still running, so the deletion has to finish without them.
        const auto viewModel = model(activity);
        DetailActivityScreenModel screen(viewModel, m_store.scheduler);
        QSignalSpy closing(&screen, &DetailActivityScreenModel::closeRequested);
        // The confirmation's buttons, top to bottom: delete, then cancel.
        ASSERT_EQ(screen.deleteAlert()->buttons().size(), 2);
        screen.confirmDelete();
        m_store.runMainLoop();
        EXPECT_TRUE(screen.alertShown());
        // Buttons are tapped by position, 1 being cancel. It must close the confirmation without
        // asking the screen to close and without sending the delete event.
        screen.deleteAlert()->tap(1);
        m_store.runMainLoop();
        EXPECT_FALSE(screen.alertShown()) << "cancel closes the confirmation";
        EXPECT_EQ(closing.count(), 0);
        EXPECT_EQ(m_deleteEvents, 0);

        screen.confirmDelete();
        m_store.runMainLoop();
        screen.deleteAlert()->tap(0);
        m_store.runMainLoop();
        EXPECT_FALSE(screen.alertShown());
        // The screen closes and the event goes out at once, while the start time is not yet in
        // `m_deleted`: that follows after the delay.
        EXPECT_EQ(closing.count(), 1);
        EXPECT_EQ(m_deleteEvents, 1);
        EXPECT_TRUE(m_deleted.empty()) << "the deletion waits 0.3 s";
    }
    // The virtual clock stands still until moved, so the deletion cannot have begun earlier than
    // this line.
    m_store.scheduler.advance(DetailActivityViewModel::deleteDelay);
    EXPECT_EQ(m_deleted, std::vector{start});
    ASSERT_TRUE(pumpUntil([&] {
        // Read from the registry, because the view model that mirrored it no longer exists.
        const auto state = m_states.state(RegisterReferences::detailActivity);
        return state && state->kind == Kind::deleted;
    }));
    EXPECT_EQ(m_kept.size(), 1U);
    // The local part may report before the service's part has been received.
    EXPECT_TRUE(pumpUntil([&] { return !recorded().empty(); })) << "the service was asked";
}

TEST_F(DetailActivityTest, RidingAgainNeedsTheClassAndItsVideo)
{
    struct Case {
        const char* name;
        Ride ride;
        bool starts;
    };
    // The empty braces take the defaults, a class with a video. Each other row removes one thing,
    // and losing either one stops the replay.
    const std::vector<Case> cases{
        {"class with a video", {}, true},
        {"class without a video", {.videoUrl = std::nullopt}, false},
        {"no class", {.url = "https://api.vexlo.test/a.json", .withClass = false}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's list lasts for the whole test, so the first row's start would otherwise be
        // counted again in the next ones.
        m_played.clear();
        const auto viewModel = model(ride(c.ride), false);
        DetailActivityScreenModel screen(viewModel, m_store.scheduler);
        QSignalSpy closing(&screen, &DetailActivityScreenModel::closeRequested);
        screen.repeatClass();
        EXPECT_EQ(closing.count(), c.starts ? 1 : 0);
        // Checks the delay from both sides: nothing plays 1 ms before it ends, and the last
        // millisecond starts the player. The request to close the screen comes earlier, without
        // waiting.
        m_store.scheduler.advance(DetailActivityViewModel::playDelay - 1ms);
        EXPECT_TRUE(m_played.empty());
        m_store.scheduler.advance(1ms);
        EXPECT_EQ(m_played.size(), c.starts ? 1U : 0U);
        // Guards the subscript: in the rows that start nothing the list is empty.
        if (c.starts) {
            EXPECT_EQ(m_played[0].analytics.at("CONTEXT"), VexloAnalytics::AnalyticsValue("HISTORY"));
        }
    }
}

TEST_F(DetailActivityTest, AnActivityWhoseClassIsMissingShowsAClosableNotice)
{
    const auto viewModel = model(ride({.url = "https://api.vexlo.test/a.json", .withClass = false}), false);
    DetailActivityScreenModel screen(viewModel, m_store.scheduler);
    screen.appear();
    m_store.runMainLoop();
    EXPECT_FALSE(screen.hasClass());
    QSignalSpy closing(&screen, &DetailActivityScreenModel::closeRequested);
    // Without a class the screen must still offer a way out, so closing is asked for directly.
    screen.close();
    EXPECT_EQ(closing.count(), 1);
}

TEST_F(DetailActivityTest, ASixHourRideAndARideWithoutSamplesShowEveryFigure)
{
    struct Case {
        const char* name;
        Ride ride;
        const char* duration;
        const char* tss;
        const char* averagePower;
    };
    // The six hours stay in minutes, 6 × 60 = 360. The second figure fits 0.75² × 100 × 21'599 s ÷
    // 3'600 = 337.48, counted to the last sample's time; the full 21'600 s would give 337.50.
    // Without samples the duration is empty, while the other figures show zeros.
    const std::vector<Case> cases{
        {"six hours",
         {.seconds = 6 * 3600, .power = 181, .url = "https://api.vexlo.test/a.json"},
         "360'00''",
         "337.48",
         "181"},
        {"no samples", {.seconds = 0, .url = "https://api.vexlo.test/b.json"}, "", "0.00", "0"},
    };
    // A fixed locale and time zone keep the texts the same on each machine that runs the test.
    const auto english = Foundation::Locale("en_US");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto viewModel = model(ride(c.ride), false);
        const auto summary = viewModel->summary(english, Foundation::TimeZone::utc());
        EXPECT_EQ(summary.durationText, c.duration);
        EXPECT_EQ(summary.summary.at(2).value, c.tss);
        EXPECT_EQ(summary.averages.at(0).value, c.averagePower);
        EXPECT_EQ(summary.points.size(), 3U);
    }
}

TEST_F(DetailActivityTest, TheClassHeaderShowsTheClassFactsAndAnnouncesOnlyWhatChanged)
{
    const auto activity = ride({.url = "https://api.vexlo.test/a.json"});
    const auto item = activity->mediaItem();
    ASSERT_NE(item, nullptr);
    // 2'700'000 ms is the 45 minutes expected below, and the block from 0 to 600 s gives a zone
    // time of 600. The block joins the class before the save, and all of it before the models are
    // built.
    m_store.main->performAndWait([&] {
        item->setDuration(2'700'000);
        item->setLevel(1);
        item->setLanguage("es");
        auto block = VexloContainer::InfoBlock::create(m_store.main);
        block->setZoneValue(2);
        block->setStartSeconds(0);
        block->setEndSeconds(600);
        block->setCadenceMin(80);
        block->setCadenceMax(90);
        item->addToBlocks(block);
        EXPECT_TRUE(m_store.main->save());
    });
    const auto viewModel = model(activity, false);
    DetailActivityScreenModel screen(viewModel, m_store.scheduler);
    const auto* header = screen.classHeader();
    EXPECT_EQ(header->durationText(), QStringLiteral("45'00''"));
    EXPECT_EQ(header->levelKey(), QStringLiteral("LEVEL.MEDIUM"));
    EXPECT_EQ(header->languageName(), QStringLiteral("Spanish"));
    EXPECT_FALSE(header->instructorKnown()) << "no instructor is stored";
    ASSERT_EQ(header->cadenceZones().size(), 1);
    EXPECT_EQ(header->cadenceZones().at(0).toMap().value(QStringLiteral("time")).toLongLong(), 600);

    // The spies are made after the first values have been read, so they count later changes and
    // not the initial filling.
    QSignalSpy level(header, &VexloComponents::ClassHeaderModel::levelKeyChanged);
    QSignalSpy zones(header, &VexloComponents::ClassHeaderModel::cadenceZonesChanged);
    QSignalSpy title(&screen, &DetailActivityScreenModel::titleChanged);
    QSignalSpy alert(&screen, &DetailActivityScreenModel::alertShownChanged);
    // The class's level changes in the store; the removal confirmation opens: one refresh.
    m_store.main->performAndWait([&] {
        item->setLevel(2);
        EXPECT_TRUE(m_store.main->save());
    });
    // No main loop turn lies between the saved level and this call, so both changes are pending
    // together. Each must still be announced exactly once, and zones and title, which kept their
    // values, not at all.
    screen.confirmDelete();
    m_store.runMainLoop();
    EXPECT_EQ(level.count(), 1);
    EXPECT_EQ(header->levelKey(), QStringLiteral("LEVEL.HARD"));
    EXPECT_EQ(alert.count(), 1);
    EXPECT_TRUE(screen.alertShown());
    EXPECT_EQ(zones.count(), 0) << "the zones did not change";
    EXPECT_EQ(title.count(), 0) << "the title did not change";
}

} // namespace
