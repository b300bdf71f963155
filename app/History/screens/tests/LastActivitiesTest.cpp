/*
 * Checks which stored rides the dashboard's last-activities section shows, when a card leaves,
 * when a ride's document is downloaded and how a card's texts are formed. Rides go into the
 * store's main context through ride(), model() builds a view model over that same context, and a
 * screen model around it starts a showing with appear(). Updates arrive through queues, so the
 * rows are checked after runMainLoop() or pumpUntil() has let that work run. The store and
 * m_deleted, which the view model holds by pointer, are the state the tests change to steer the
 * list. The last test leaves out both models and builds cards straight from activities.
 */
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/TimeZone.h"
#include "History/LastActivitiesViewModel.h"
#include "History/LastActivityCard.h"
#include "LastActivitiesScreenModel.h"
#include "TestSupport/WaitOnQueue.h"
#include "UseCases/RemoveActivitiesUpdatedFromLocalStorageUseCase.h"
#include "VexloContainer/MediaItem.h"
#include "support/ActivityServiceFixture.h"

// Rides name only what differs from the default ride.
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"

namespace {

using namespace std::chrono_literals;
using VexloHistory::LastActivitiesScreenModel;
using VexloHistory::LastActivitiesViewModel;
using VexloHistory::LastActivityCard;
using VexloUseCases::RegisterReferences;
using Kind = VexloUseCases::VexloDezedozStates::Kind;
using VexloUseCases::testing::storeUuid;

/// Two of the fixture rider's activities at the local service, with their documents.
constexpr const char* kFirstDocument = "14a51b92-d498-541f-97ee-ff055aa6534a";
constexpr const char* kSecondDocument = "686eff3c-5e1d-5e2b-8ef2-a1d19cb87913";

/// The dashboard's last activities over a store file, the fixture rider's use cases on the local
/// service and the main queue on virtual time. Rides are saved in the main context, as the
/// program's list reads them.
class LastActivitiesTest : public VexloUseCases::testing::ActivityServiceFixture {
protected:
    LastActivitiesTest() : ActivityServiceFixture(VexloContainer::testing::StoreKind::file) {}

    // Designated initializers must follow the declaration order, so moving a field here breaks the
    // rides below that name two of them.
    struct Ride {
        // Seconds since 1970. Many tests use tiny values such as 100 and 200 because only the
        // order of the starts matters to them.
        std::int64_t startSecond = 1'766'000'000;
        // False leaves the activity without a URL, which is what keeps it out of the expected
        // lists.
        bool uploaded = true;
        VexloContainer::Uuid rider = storeUuid(VexloUseCases::testing::kRiderUuid);
        /// The activity's identifier and document at the local service; none: a made-up address.
        std::optional<std::string> document;
        // True attaches a media item with a route line; a ride without one is a candidate for
        // download when the grid comes on screen.
        bool withClass = false;
    };

    // Saves one ride on the main context's queue and returns the stored object, so a test can
    // delete it later. The lambda captures by reference, which relies on the wait ending only
    // after it has run.
    std::shared_ptr<VexloContainer::Activity> ride(const Ride& ride)
    {
        const auto context = m_store.main;
        return TestSupport::waitOnQueue(*context, [&] {
            auto activity = VexloContainer::Activity::create(context);
            activity->setUserUUID(ride.rider);
            // A ride with a document must carry that document's identifier, so that the download
            // updates this record instead of adding a second one. The others get random
            // identifiers, which keeps them distinct.
            activity->setActivityUuid(ride.document ? storeUuid(*ride.document)
                                                    : VexloContainer::Uuid(Foundation::Uuid::random().bytes()));
            activity->setNameClass("Ride " + std::to_string(ride.startSecond));
            activity->setClassMode("POWER");
            activity->setStartTime1970(VexloContainer::Date(std::chrono::seconds(ride.startSecond)));
            // Milliseconds: 1'200'000 is 20 minutes.
            activity->setActivityDuration(1'200'000);
            if (ride.uploaded) {
                // The path has the same "/files/activities/" prefix that documentRequests()
                // filters on, so the two must change together.
                activity->setActivityUrl(ride.document
                                             ? service().baseUrl() + "/files/activities/" + *ride.document + ".json"
                                             : "https://api.vexlo.test/" + std::to_string(ride.startSecond) + ".json");
            }
            if (ride.withClass) {
                auto item = VexloContainer::MediaItem::create(context);
                item->setUuid(VexloContainer::Uuid(Foundation::Uuid::random().bytes()));
                item->setPolyLineGrpah("_ulLnnqC");
                activity->setMediaItem(item);
            }
            // EXPECT and not ASSERT: a failing ASSERT returns without a value, which does not
            // compile in a lambda that returns the activity.
            EXPECT_TRUE(context->save());
            return activity;
        });
    }

    /// `withUseCases` false: nothing is downloaded (the made-up addresses are never asked for).
    std::shared_ptr<LastActivitiesViewModel> model(const VexloContainer::Uuid& rider, bool withUseCases = false)
    {
        // The view model gets a getter that captures the fixture and a pointer to m_deleted, so it
        // must not outlive the fixture. Through the pointer, starts that a test appends after this
        // call still reach it.
        return LastActivitiesViewModel::make({.userId = rider,
                                              .mainContext = m_store.main,
                                              .backgroundContext = m_background,
                                              .getActivityUseCases = [this, withUseCases]()
                                                  -> std::shared_ptr<VexloUseCases::ActivityUseCasesContainer> {
                                                  return withUseCases ? m_container : nullptr;
                                              },
                                              .deletedActivities = &m_deleted},
                                             m_store.scheduler);
    }

    // Gives the starts in row order, so one comparison checks both which rides are shown and how
    // they are sorted. The cast to whole seconds loses nothing, as rides are saved with whole
    // seconds.
    std::vector<std::int64_t> shownStarts(const LastActivitiesViewModel& viewModel) const
    {
        std::vector<std::int64_t> starts;
        for (const auto& row : viewModel.activities.get()) {
            starts.push_back(
                std::chrono::duration_cast<std::chrono::seconds>(row.ride.startTime1970.time_since_epoch()).count());
        }
        return starts;
    }

    /// The activity documents the local service was asked for.
    std::vector<std::string> documentRequests() const
    {
        std::vector<std::string> paths;
        for (const auto& request : recorded()) {
            const auto path = request["path"].get<std::string>();
            // Other traffic to the local service is left out, so the tests can compare the exact
            // list of downloads.
            if (request["method"] == "GET" && path.starts_with("/files/activities/")) {
                paths.push_back(path);
            }
        }
        return paths;
    }

    // Holds start times, not identifiers: a deleted ride is recognised by when it started.
    std::vector<VexloContainer::Date> m_deleted;
};

TEST_F(LastActivitiesTest, ShowsTheRidersSixNewestUploadedActivitiesLessThoseDeletedInThisRun)
{
    struct Case {
        const char* name;
        std::vector<Ride> rides;
        /// Start seconds deleted in this run, before the section appears.
        std::vector<std::int64_t> deleted;
        std::vector<std::int64_t> shown;
    };
    // A random rider matches neither the default nor a case's own rider, so the loop's swap below
    // leaves it alone.
    const auto other = VexloContainer::Uuid(Foundation::Uuid::random().bytes());
    // The ten rides are stored shuffled, so the order of saving cannot pass for the order of
    // starts: of 1 to 10, the rows must be 10 down to 5, and 4 to 1 drop out.
    const std::vector<Case> cases{
        {"none uploaded: the invitation", {{.startSecond = 100, .uploaded = false}}, {}, {}},
        {"one: one card", {{.startSecond = 100}}, {}, {100}},
        {"ten: the six newest, newest first",
         {{.startSecond = 5},
          {.startSecond = 1},
          {.startSecond = 9},
          {.startSecond = 3},
          {.startSecond = 7},
          {.startSecond = 2},
          {.startSecond = 10},
          {.startSecond = 4},
          {.startSecond = 8},
          {.startSecond = 6}},
         {},
         {10, 9, 8, 7, 6, 5}},
        {"the newest not uploaded is left out",
         {{.startSecond = 100}, {.startSecond = 200}, {.startSecond = 300, .uploaded = false}},
         {},
         {200, 100}},
        {"another rider's activity is left out",
         {{.startSecond = 100}, {.startSecond = 200, .rider = other}},
         {},
         {100}},
        {"one deleted in this run is left out while it is still stored",
         {{.startSecond = 100}, {.startSecond = 200}, {.startSecond = 300}},
         {200},
         {300, 100}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case has a rider of its own in the one store.
        const auto rider = VexloContainer::Uuid(Foundation::Uuid::random().bytes());
        // Copied by value because the table is const and the rider is rewritten.
        for (auto r : c.rides) {
            // The default rider stands for "this case's rider". Without the swap, the rides of all
            // cases would gather under one rider in the shared store and later cases would show
            // earlier rides.
            if (r.rider == storeUuid(VexloUseCases::testing::kRiderUuid)) {
                r.rider = rider;
            }
            ride(r);
        }
        // Starts listed by one case would otherwise hide rides in the next; a leftover 200 would
        // remove any ride starting at 200.
        m_deleted.clear();
        for (const auto second : c.deleted) {
            m_deleted.emplace_back(std::chrono::seconds(second));
        }
        const auto viewModel = model(rider);
        LastActivitiesScreenModel screen(viewModel, {}, {}, m_store.scheduler);
        screen.appear();
        m_store.runMainLoop();
        EXPECT_EQ(shownStarts(*viewModel), c.shown);
        EXPECT_EQ(screen.count(), static_cast<int>(c.shown.size()));
        // Two columns are expected whatever the number of cards, none included.
        EXPECT_EQ(screen.columns(), 2);
    }
}

TEST_F(LastActivitiesTest, AnActivityDeletedWhileShownLeavesAtTheNextAppearance)
{
    ride({.startSecond = 100});
    ride({.startSecond = 200});
    const auto viewModel = model(storeUuid(VexloUseCases::testing::kRiderUuid));
    LastActivitiesScreenModel screen(viewModel, {}, {}, m_store.scheduler);
    screen.appear();
    m_store.runMainLoop();
    ASSERT_EQ(screen.count(), 2);
    // Only the list changes; the ride stays in the store. Its absence below therefore comes from
    // the list being consulted again at the new appearance.
    m_deleted.emplace_back(std::chrono::seconds(200));
    screen.disappear();
    screen.appear();
    m_store.runMainLoop();
    EXPECT_EQ(shownStarts(*viewModel), std::vector<std::int64_t>{100});
}

/// The start-up's last step removes the rider's uploaded rides from the store while the dashboard
/// is shown: the cards stay for that showing (a ride stored meanwhile joins them in its place,
/// one the rider deletes leaves at once), and the next showing starts from the store.
TEST_F(LastActivitiesTest, TheStartUpsRemovalOfUploadedRidesLeavesTheShownCardsUntilTheNextShowing)
{
    const auto rider = storeUuid(VexloUseCases::testing::kRiderUuid);
    ride({.startSecond = 100});
    // The second newest of the uploaded rides, so its card is row 1, the row whose route line is
    // checked before and after the removal.
    ride({.startSecond = 200, .withClass = true});
    ride({.startSecond = 300});
    // The newest of the four but not uploaded, so it is expected neither in the first showing nor
    // in the one that starts from the store at the end.
    ride({.startSecond = 400, .uploaded = false});
    const auto viewModel = model(rider);
    LastActivitiesScreenModel screen(viewModel, {}, {}, m_store.scheduler);
    screen.appear();
    m_store.runMainLoop();
    ASSERT_EQ(shownStarts(*viewModel), (std::vector<std::int64_t>{300, 200, 100}));
    // The route line the card shows (its class's).
    const auto routeLine = [&](int row) {
        return screen.cards()
            ->data(screen.cards()->index(row), VexloHistory::LastActivityCardList::RouteLineRole)
            .toString()
            .toStdString();
    };
    ASSERT_EQ(routeLine(1), "_ulLnnqC");
    // Uses the view model's own request, so the store is asked the same question as the list. A
    // fetch that yields no value reads as an empty list.
    const auto storedUploaded = [&] {
        return m_store.main->fetch(viewModel->lastActivitiesRequest())
            .value_or(std::vector<std::shared_ptr<VexloContainer::Activity>>{});
    };

    // The start-up's removal, as the program runs it.
    auto removal = m_container->getRemoveActivitiesUpdatedUseCase()->execute(RegisterReferences::dashboard);
    ASSERT_TRUE(pumpUntil([&] { return storedUploaded().empty(); })) << "the uploaded rides left the store";
    // Lets the view model receive the news of the removal first; without this the cards could
    // still be there merely because nothing had been delivered yet.
    m_store.runMainLoop();
    EXPECT_EQ(shownStarts(*viewModel), (std::vector<std::int64_t>{300, 200, 100})) << "the cards stay";
    EXPECT_EQ(screen.count(), 3);
    EXPECT_EQ(routeLine(1), "_ulLnnqC") << "a kept card keeps its class's route line";

    // A ride stored while the cards are kept takes its place among them; one the rider deletes
    // (its start listed as deleted, then its record removed) leaves at once.
    const auto stored = ride({.startSecond = 250});
    m_store.runMainLoop();
    EXPECT_EQ(shownStarts(*viewModel), (std::vector<std::int64_t>{300, 250, 200, 100}));
    // Both starts are listed before the save, because the list is what tells the rider's deletions
    // from the housekeeping. The ride at 250 is still stored and loses its record next; the record
    // at 100 is already gone, so only this entry can take its kept card away.
    m_deleted.emplace_back(std::chrono::seconds(250));
    m_deleted.emplace_back(std::chrono::seconds(100));
    m_store.main->deleteObject(stored);
    ASSERT_TRUE(m_store.main->save());
    m_store.runMainLoop();
    EXPECT_EQ(shownStarts(*viewModel), (std::vector<std::int64_t>{300, 200}))
        << "the rider's deletions leave; the housekeeping's removal does not";

    // The next showing starts from the store.
    screen.disappear();
    screen.appear();
    m_store.runMainLoop();
    // The kept cards at 300 and 200 have no record any more and the ride at 400 was not uploaded,
    // so nothing is left to show.
    EXPECT_TRUE(shownStarts(*viewModel).empty());
    EXPECT_EQ(screen.count(), 0);
}

TEST_F(LastActivitiesTest, AClickHandsTheActivityOnForTheDashboardAndTheInvitationGoesToTheClasses)
{
    ride({.startSecond = 100});
    ride({.startSecond = 200});
    std::vector<VexloComponents::ActivityAndAnalytics> picked;
    int toClasses = 0;
    LastActivitiesScreenModel screen(
        model(storeUuid(VexloUseCases::testing::kRiderUuid)), [&](const auto& pick) { picked.push_back(pick); },
        [&] { ++toClasses; }, m_store.scheduler);
    screen.appear();
    m_store.runMainLoop();
    // The rows are 200 and 100, so row 1 picks the ride at 100. Row 2 is one past the end and -1
    // is before the start; both must be ignored.
    screen.select(1);
    screen.select(2);
    screen.select(-1);
    // Stops the test here on a wrong count, since picked[0] is read next.
    ASSERT_EQ(picked.size(), 1U) << "a row beyond the cards picks nothing";
    EXPECT_EQ(picked[0].selected->startTime1970(), VexloContainer::Date(100s));
    EXPECT_EQ(picked[0].analytics.size(), 1U);
    EXPECT_EQ(picked[0].analytics.at("CONTEXT"), VexloAnalytics::AnalyticsValue("DASHBOARD_LAST_ACTIVITIES"));
    screen.goToTheListOfClass();
    EXPECT_EQ(toClasses, 1);
}

TEST_F(LastActivitiesTest, TheGridComingOnScreenDownloadsTheShownActivitiesWhoseClassIsMissing)
{
    const auto viewModel = model(storeUuid(VexloUseCases::testing::kRiderUuid), true);
    LastActivitiesScreenModel screen(viewModel, {}, {}, m_store.scheduler);
    // The bounds check matters because pumpUntil() asks while the list may still be empty.
    const auto hasClass = [&](std::size_t row) {
        const auto& shown = viewModel->activities.get();
        return row < shown.size() && shown[row].hasClass;
    };
    const auto document = [](const char* uuid) { return std::string("/files/activities/") + uuid + ".json"; };
    screen.appear();
    m_store.runMainLoop();
    // The section is on screen but holds no card, so the grid is not on screen yet.
    EXPECT_EQ(screen.count(), 0);

    // The first card arriving while the section is on screen brings the grid on screen: its
    // document is downloaded under the dashboard's screen id and stored over the activity, whose
    // card then draws the class's route line.
    ride({.startSecond = 1'765'000'000, .document = kFirstDocument});
    // The stored class reaches the main context from the save, the loaded state a moment later
    // from the download's own hop to the main queue: both are awaited.
    ASSERT_TRUE(pumpUntil([&] {
        // Failure also ends the wait, so a failed download is reported by the next check as a
        // wrong state.
        return (hasClass(0) && kind(RegisterReferences::dashboard) == Kind::loadedModel) ||
               kind(RegisterReferences::dashboard) == Kind::failure;
    }));
    EXPECT_EQ(kind(RegisterReferences::dashboard), Kind::loadedModel);
    EXPECT_EQ(documentRequests(), std::vector<std::string>{document(kFirstDocument)});
    EXPECT_EQ(screen.count(), 1) << "the download updates the stored activity";
    EXPECT_TRUE(viewModel->activities.get().front().card.routeLine.has_value());

    // While the grid stays on screen, new activities start no download.
    ride({.startSecond = 1'765'172'800, .document = kSecondDocument});
    // Has its class already, so it must not be asked for at the next appearance either.
    ride({.startSecond = 50, .withClass = true});
    m_store.runMainLoop();
    // Moves the virtual clock on, so a download started with a short delay would show up in the
    // count below.
    m_store.scheduler.advance(1s);
    m_store.runMainLoop();
    ASSERT_EQ(screen.count(), 3);
    EXPECT_EQ(documentRequests().size(), 1U);

    // The next appearance downloads only the shown activity still without its class.
    screen.disappear();
    screen.appear();
    // Row 0 is now the second document's ride, which starts two days (172'800 seconds) after the
    // first. The loaded state is not awaited, as it could be left over from the first download.
    ASSERT_TRUE(pumpUntil([&] { return hasClass(0) || kind(RegisterReferences::dashboard) == Kind::failure; }));
    EXPECT_EQ(documentRequests(), (std::vector<std::string>{document(kFirstDocument), document(kSecondDocument)}));
}

TEST_F(LastActivitiesTest, ACardShowsTheNameThePointsTheStartTheDurationAndTheRouteLine)
{
    // Each case overrides only what it tests. The defaults give 120 + 35 = 155 points, and
    // 2'730'500 ms is 45 minutes 30.5 seconds, shown as 45'30'' with the half second dropped.
    struct Case {
        const char* name;
        std::int32_t intensity = 120;
        std::int32_t cadence = 35;
        std::int64_t startSecond = 1'772'528'700; // 3 March 2026, 09:05 UTC
        std::int64_t duration = 2'730'500;
        // Absent and empty differ: an empty line of the activity's own is still used, and only an
        // absent one gives way to the class's.
        std::optional<std::string> own;
        std::optional<std::string> classLine;
        // Filled by position: name, points, start, duration, route line. A missing value means
        // that the card has no such label.
        LastActivityCard shown;
    };
    // The edges lie around zero: 10 - 20 = -10 points gives no label, 999 ms still gives 00'00'',
    // and a duration of exactly 0 gives none. Minutes run past 60, so 4'500'000 ms is 75'00''.
    const std::vector<Case> cases{
        {.name = "points summed, the start on the 24-hour clock, minutes and seconds",
         .shown = {"Endurance", "155", "03/03, 09:05", "45'30''", std::nullopt}},
        {.name = "no points: no label",
         .intensity = 0,
         .cadence = 0,
         .shown = {"Endurance", std::nullopt, "03/03, 09:05", "45'30''", std::nullopt}},
        {.name = "a negative sum: no label",
         .intensity = 10,
         .cadence = -20,
         .shown = {"Endurance", std::nullopt, "03/03, 09:05", "45'30''", std::nullopt}},
        {.name = "an afternoon start",
         .startSecond = 1'772'559'600, // 17:40
         .shown = {"Endurance", "155", "03/03, 17:40", "45'30''", std::nullopt}},
        {.name = "under a second still shows",
         .duration = 999,
         .shown = {"Endurance", "155", "03/03, 09:05", "00'00''", std::nullopt}},
        {.name = "an hour and a quarter keeps its hours",
         .duration = 4'500'000,
         .shown = {"Endurance", "155", "03/03, 09:05", "75'00''", std::nullopt}},
        {.name = "no duration: the start alone",
         .duration = 0,
         .shown = {"Endurance", "155", "03/03, 09:05", std::nullopt, std::nullopt}},
        {.name = "its own empty line wins over the class's",
         .own = "",
         .classLine = "_ulLnnqC",
         .shown = {"Endurance", "155", "03/03, 09:05", "45'30''", ""}},
        {.name = "the class's line without one of its own",
         .classLine = "_ulLnnqC",
         .shown = {"Endurance", "155", "03/03, 09:05", "45'30''", "_ulLnnqC"}},
    };
    // A fixed zone keeps the expected hours independent of the machine's own.
    const auto utc = Foundation::TimeZone::named("UTC");
    ASSERT_TRUE(utc.has_value());
    const auto context = m_store.main;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The activity is created and read on its context's queue. It is not saved, since the card
        // is built from the object itself.
        TestSupport::waitOnQueue(*context, [&] {
            auto activity = VexloContainer::Activity::create(context);
            activity->setNameClass("Endurance");
            activity->setIntensityPoints(c.intensity);
            activity->setCadencePoints(c.cadence);
            activity->setStartTime1970(VexloContainer::Date(std::chrono::seconds(c.startSecond)));
            activity->setActivityDuration(c.duration);
            activity->setPolyline(c.own);
            if (c.classLine) {
                auto item = VexloContainer::MediaItem::create(context);
                item->setUuid(VexloContainer::Uuid(Foundation::Uuid::random().bytes()));
                item->setPolyLineGrpah(*c.classLine);
                activity->setMediaItem(item);
            }
            // Compares the whole card at once, so a case also fails when a field it does not name
            // changes. The clock is expected to stay on 24 hours under en_US.
            EXPECT_EQ(LastActivityCard::of(*activity, Foundation::Locale("en_US"), *utc), c.shown);
        });
    }
}

} // namespace
