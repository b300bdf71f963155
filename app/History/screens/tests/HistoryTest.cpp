/*
 * Tests the history from its plain calculations (next page, weekly figures, cell texts) up to the
 * whole screen over a store, a local service and a registry of work states. The fixture stores
 * rides and builds the view model; the screen model on top is driven as a rider would, by
 * appearing, ticking, deleting and leaving. Values reach the screen through the main queue on
 * virtual time, so `runMainLoop` stands between an action and its check, and `pumpUntil` waits for
 * answers of the service. The last tests order a removal, late answers and a new showing against
 * each other; there the sequence of steps is itself the subject.
 */
#include <chrono>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "Domain/ActivityApiPagination.h"
#include "Domain/ActivityMapping.h"
#include "Domain/CalendarProtocol.h"
#include "Domain/PaginationService.h"
#include "Domain/WeekMinutesService.h"
#include "Foundation/UserDefaults.h"
#include "History/HistoryViewModel.h"
#include "History/LastActivitiesViewModel.h"
#include "HistoryScreenModel.h"
#include "TestSupport/WaitOnQueue.h"
#include "UseCases/GetLastActivities.h"
#include "UseCases/RemoveActivitiesUpdatedFromLocalStorageUseCase.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/User.h"
#include "VexloDezedozApi/DezedozClient.h"
#include "support/ActivityServiceFixture.h"
#include "support/Announcements.h"

namespace {

using namespace std::chrono_literals;
using VexloHistory::HistoryScreenModel;
using VexloHistory::HistoryViewModel;
using VexloUseCases::RegisterReferences;
using VexloUseCases::VexloDezedozStates;
using Kind = VexloDezedozStates::Kind;

TEST(HistoryPagingTest, ARowFarEnoughDownAsksForTheNextPage)
{
    // `position` is the row reached, if there is one, and `page` and `size` describe what has been
    // asked for. `written` is the page to ask for next, and none means that nothing is asked.
    struct Case {
        std::optional<std::size_t> position;
        std::int64_t page;
        float size;
        std::optional<std::int64_t> written;
    };
    // The rows fit one rule: from position page × size on, the answer is position ÷ size rounded
    // up. So 44 is short of 1 × 45 and asks nothing, 45 gives 1, 46 gives 2 and 91 gives 3, while
    // 50 is short of 3 × 45. With no position, page 1 is still answered with 1 and page 3 with
    // nothing.
    const std::vector<Case> cases{
        {44, 1, 45, std::nullopt},
        {45, 1, 45, 1},
        {46, 1, 45, 2},
        {90, 1, 45, 2},
        {91, 1, 45, 3},
        {50, 3, 45, std::nullopt},
        {0, 0, 45, 0},
        {std::nullopt, 1, 45, 1},
        {std::nullopt, 3, 45, std::nullopt},
        {15, 1, 15, 1},
        {16, 1, 15, 2},
        {31, 1, 15, 3},
    };
    for (const auto& c : cases) {
        // 999 is just a label for a row without a position; the call below gets the absent value
        // itself.
        SCOPED_TRACE(testing::Message() << "position " << c.position.value_or(999) << " page " << c.page);
        EXPECT_EQ(HistoryViewModel::nextPageIfNeeded(c.position, c.page, c.size), c.written);
    }
}

TEST(HistoryWeekFiguresTest, MinutesRoundAndTheGoalTruncatesAndTheTrackNeverOverfills)
{
    struct Case {
        const char* name;
        double minutes;
        double goal;
        VexloHistory::WeekFigures shown;
    };
    const double infinity = std::numeric_limits<double>::infinity();
    // Text and track are derived separately. 44.5 minutes show as 45, but the track takes the
    // unrounded 44.5 ÷ 120. At 240 of 120 the ratio 2 is cut to 1 while the text keeps the real
    // minutes, and a goal of 0 gives an empty track in place of a division by zero.
    const std::vector<Case> cases{
        {"nothing yet: an empty track", 0, 120, {"0", "120", 0.0}},
        {"a half rounds up", 44.5, 120, {"45", "120", 44.5 / 120}},
        {"below a half rounds down", 44.4, 120, {"44", "120", 44.4 / 120}},
        {"the goal is truncated, never rounded", 0, 390.9, {"0", "390", 0.0}},
        {"the goal reached fills the track", 120, 120, {"120", "120", 1.0}},
        {"twice the goal still fills it once, the real minutes shown", 240, 120, {"240", "120", 1.0}},
        {"no goal: an empty track", 30, 0, {"30", "0", 0.0}},
        {"minutes that are not finite show 0", infinity, 120, {"0", "120", 0.0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto figures = VexloHistory::WeekFigures::of(c.minutes, c.goal);
        EXPECT_EQ(figures.minutesText, c.shown.minutesText);
        EXPECT_EQ(figures.goalText, c.shown.goalText);
        EXPECT_DOUBLE_EQ(figures.progress, c.shown.progress);
    }
}

/// The history over the fixture rider's store (main context) and use cases on the local service.
class HistoryTest : public VexloUseCases::testing::ActivityServiceFixture {
protected:
    // `startSecond` counts from 1970 and decides the ride's place in the list. With `uploaded`
    // false the address stays unset, which is how the store tells a ride the service does not
    // hold.
    std::shared_ptr<VexloContainer::Activity> ride(std::int64_t startSecond, bool uploaded = true)
    {
        const auto context = m_store.main;
        return TestSupport::waitOnQueue(*context, [&] {
            auto activity = VexloContainer::Activity::create(context);
            activity->setUserUUID(VexloUseCases::testing::storeUuid(VexloUseCases::testing::kRiderUuid));
            activity->setActivityUuid(VexloContainer::Uuid(Foundation::Uuid::random().bytes()));
            activity->setNameClass("Endurance Ride 20'");
            activity->setClassMode("POWER");
            activity->setStartTime1970(VexloContainer::Date(std::chrono::seconds(startSecond)));
            // 4'500'000 ms are 75 minutes, and the 120 and 80 points below add up to 200: the
            // texts the first screen test expects.
            activity->setActivityDuration(4'500'000);
            activity->setIntensityPoints(120);
            activity->setCadencePoints(80);
            if (uploaded) {
                // The start second makes the address differ from ride to ride.
                activity->setActivityUrl("https://api.vexlo.test/" + std::to_string(startSecond) + ".json");
            }
            EXPECT_TRUE(context->save());
            return activity;
        });
    }

    // The optional parts default to none, so a test names just what it is about. Without `paging`
    // the list comes from the store alone, which keeps the simpler tests free of page requests.
    std::shared_ptr<HistoryViewModel> model(std::shared_ptr<VexloDomain::WeekMinutesService> weekMinutes = nullptr,
                                            std::shared_ptr<VexloContainer::User> user = nullptr,
                                            std::shared_ptr<VexloDomain::PaginationService> paging = nullptr)
    {
        return HistoryViewModel::make({.rider = VexloUseCases::testing::storeUuid(VexloUseCases::testing::kRiderUuid),
                                       .mainContext = m_store.main,
                                       .backgroundContext = m_background,
                                       .managerStates = &m_states,
                                       .useCases = m_container,
                                       .activityService = nullptr,
                                       .paginationService = std::move(paging),
                                       .weekMinutesService = std::move(weekMinutes),
                                       .user = std::move(user),
                                       .managerAnalyticsService = nullptr,
                                       .deletedActivities = &m_deleted,
                                       .sendDeleteEvent = [this](const auto&) { ++m_deleteEvents; }},
                                      m_store.scheduler);
    }

    /// The session's history paging over the local service, as the program makes it.
    std::shared_ptr<VexloDomain::PaginationService> paging()
    {
        // The session pointer below shares an empty owner, so it points at the fixture's member
        // without ever deleting it.
        auto client = std::make_shared<const VexloDezedozApi::DezedozClient>(m_client);
        // The fixture's session values outlive every test's paging.
        const std::shared_ptr<const VexloDomain::AuthenticationType> session(std::shared_ptr<void>{},
                                                                             &m_authentication);
        auto paginator = std::make_shared<VexloDomain::ActivityApiPagination>(
            VexloDomain::ActivityApiPagination::Rider{
                VexloUseCases::testing::storeUuid(VexloUseCases::testing::kRiderUuid),
                std::string(VexloDezedozApi::testing::kRider)},
            std::move(client), session, m_store.scheduler);
        return std::make_shared<VexloDomain::PaginationService>(std::move(paginator), m_store.scheduler);
    }

    /// The rider's uploaded rides the store holds (main context).
    std::size_t storedUploaded()
    {
        const auto rider = VexloUseCases::testing::storeUuid(VexloUseCases::testing::kRiderUuid);
        // Counts on the main context's own queue. A count that fails reads as 0.
        return m_store.main->performAndWait(
            [&] { return m_store.main->count(VexloContainer::Activity::activitiesUploaded(rider)).value_or(0); });
    }

    // The shown rows' start seconds, from top to bottom. Comparing two such lists checks order,
    // missing rows and duplicates in one go.
    static std::vector<std::int64_t> starts(const HistoryViewModel& viewModel)
    {
        std::vector<std::int64_t> seconds;
        for (const auto& row : viewModel.activities.get()) {
            seconds.push_back(
                std::chrono::duration_cast<std::chrono::seconds>(row.ride.startTime1970.time_since_epoch()).count());
        }
        return seconds;
    }

    // Start times of the rides hidden from the list by a deletion. The view model works on this
    // very list through a pointer: it grows as soon as a deletion is asked for and empties again
    // when the deletion fails.
    std::vector<VexloContainer::Date> m_deleted;
    int m_deleteEvents = 0;
};

TEST_F(HistoryTest, ShowsTheRidersActivitiesNewestFirstAndFollowsTheStore)
{
    // Stored oldest first, so a list in the order of storing would fail the check for the newest
    // on top.
    ride(1'766'000'000);
    ride(1'766'100'000);
    const auto viewModel = model();
    std::vector<VexloComponents::ActivityAndAnalytics> opened;
    HistoryScreenModel screen(
        viewModel, [&](const auto& pick) { opened.push_back(pick); }, m_store.scheduler);
    screen.appear();
    m_store.runMainLoop();
    ASSERT_EQ(screen.count(), 2);
    EXPECT_EQ(screen.cells()->data(screen.cells()->index(0), VexloHistory::HistoryCellList::DateTextRole).toString(),
              QString::fromStdString(viewModel->activities.get().front().cell.dateText));
    EXPECT_EQ(viewModel->activities.get().front().ride.startTime1970, VexloContainer::Date(1'766'100'000s));
    EXPECT_EQ(screen.cells()->data(screen.cells()->index(0), VexloHistory::HistoryCellList::DurationTextRole),
              QStringLiteral("75'00''"))
        << "durations keep their hours";
    EXPECT_EQ(screen.cells()->data(screen.cells()->index(0), VexloHistory::HistoryCellList::PointsTextRole),
              QStringLiteral("200"));

    // No second `appear` follows: the list has to follow the store by itself.
    ride(1'766'200'000);
    m_store.runMainLoop();
    EXPECT_EQ(screen.count(), 3) << "a ride saved meanwhile shows at once";

    // The ride just saved is the newest, so row 0 now means that one and no longer the row read
    // above.
    screen.activate(0);
    ASSERT_EQ(opened.size(), 1U);
    EXPECT_EQ(opened[0].selected->startTime1970(), VexloContainer::Date(1'766'200'000s));
    EXPECT_EQ(opened[0].analytics.at("CONTEXT"), VexloAnalytics::AnalyticsValue("HISTORY"));
}

TEST_F(HistoryTest, ACellsFigureIsThePercentAchievedElseThePoints)
{
    struct Case {
        const char* name;
        std::int16_t percent;
        std::int32_t intensity;
        std::int32_t cadence;
        const char* shown;
    };
    // The percentage wins when it is above 0; with 0 or less the sum of both kinds of points is
    // shown, and a sum of 0 gives an empty text. In the last row 2'147'483'647 + 1 does not fit 32
    // bits, so the points have to be widened before they are added.
    const std::vector<Case> cases{
        {"a positive percentage alone, with its sign", 40, 120, 80, "40%"},
        {"no percentage: the points", 0, 120, 80, "200"},
        {"a negative percentage: the points", -5, 120, 80, "200"},
        {"neither: no figure", 0, 0, 0, ""},
        {"a percentage with no points", 85, 0, 0, "85%"},
        {"points that sum beyond 32 bits", 0, 2'147'483'647, 1, "2147483648"},
    };
    std::int64_t start = 1'766'000'000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The start moves on by an hour per case, since the rides of all cases stay in the same
        // store.
        const auto activity = ride(start += 3600);
        m_store.main->performAndWait([&] {
            activity->setPercentAchieved(c.percent);
            activity->setIntensityPoints(c.intensity);
            activity->setCadencePoints(c.cadence);
            EXPECT_EQ(VexloHistory::HistoryCell::of(*activity).pointsText, c.shown);
        });
    }
}

TEST_F(HistoryTest, ACellsStartIsTheMediumDateWithTheTimeInTheRidersLocaleAndZone)
{
    struct Case {
        const char* locale;
        const char* zone;
        const char* date;
        const char* time;
    };
    // 17 December 2026, 07:30 UTC.
    const std::vector<Case> cases{
        {"en_US", "UTC", "Dec 17, 2026", "7:30"},
        {"es_ES", "UTC", "17 dic 2026", "7:30"},
        {"en_US", "America/New_York", "Dec 17, 2026", "2:30"},
        {"en_US", "Pacific/Auckland", "Dec 17, 2026", "8:30"},
    };
    // One moment for all rows; locale and zone alone change the text. 07:30 UTC is 2:30 in New
    // York, five hours behind, and 20:30 in Auckland, thirteen ahead, which the 12-hour clock
    // writes as 8:30.
    const auto activity = ride(1'797'492'600);
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.locale << " in " << c.zone);
        const auto zone = Foundation::TimeZone::named(c.zone);
        ASSERT_TRUE(zone.has_value());
        m_store.main->performAndWait([&] {
            const auto text = VexloHistory::HistoryCell::of(*activity, Foundation::Locale(c.locale), *zone).dateText;
            // Looks for parts of the text, as what stands between date and time, or marks morning
            // and evening, depends on the locale data.
            EXPECT_NE(text.find(c.date), std::string::npos) << text << ": the medium date";
            EXPECT_NE(text.find(c.time), std::string::npos) << text << ": the short time";
            EXPECT_EQ(text.find('/'), std::string::npos) << text << ": no numeric day and month";
        });
    }
}

TEST_F(HistoryTest, ACellsRouteLineIsTheActivitysOwnElseItsClasss)
{
    // Optional texts keep an empty line apart from none at all: an empty one is the activity's own
    // answer and stops the fallback to the class.
    struct Case {
        const char* name;
        std::optional<std::string> own;
        std::optional<std::string> classLine;
        std::optional<std::string> shown;
    };
    const std::vector<Case> cases{
        {"its own line", "_p~iF~ps|U", "_ulLnnqC", "_p~iF~ps|U"},
        {"its own empty line wins over the class's", "", "_ulLnnqC", ""},
        {"the class's line when it has none of its own", std::nullopt, "_ulLnnqC", "_ulLnnqC"},
        {"no route line without either", std::nullopt, std::nullopt, std::nullopt},
    };
    std::int64_t start = 1'766'000'000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto activity = ride(start += 3600);
        const auto context = m_store.main;
        TestSupport::waitOnQueue(*context, [&] {
            activity->setPolyline(c.own);
            // Without a class line no class is attached at all, so the last case covers an
            // activity that has nothing to fall back on.
            if (c.classLine) {
                auto mediaItem = VexloContainer::MediaItem::create(context);
                mediaItem->setUuid(VexloContainer::Uuid(Foundation::Uuid::random().bytes()));
                mediaItem->setPolyLineGrpah(*c.classLine);
                activity->setMediaItem(mediaItem);
            }
            EXPECT_TRUE(context->save());
            EXPECT_EQ(VexloHistory::HistoryCell::of(*activity).routeLine, c.shown);
        });
    }
}

TEST_F(HistoryTest, EditingHappensInTheListAndEnteringOrLeavingClearsTheTicks)
{
    ride(1'766'000'000);
    ride(1'766'100'000);
    const auto viewModel = model();
    HistoryScreenModel screen(viewModel, {}, m_store.scheduler);
    screen.appear();
    m_store.runMainLoop();
    ASSERT_EQ(screen.count(), 2);

    // Each step builds on the state left by the one before, so the rows cannot be reordered or run
    // alone. `act` calls the screen, and the three flags are what it must report after a turn of
    // the main loop.
    struct Step {
        const char* name;
        std::function<void()> act;
        bool isEdit;
        bool modeList;
        bool hasSelection;
    };
    // Entering and leaving edit mode both end in the list, even when the grid was chosen in
    // between, and both drop the ticks. Choosing the grid while editing changes the layout and
    // leaves edit mode on. `activate` means a tick here because the screen is editing; otherwise
    // it opens the ride.
    const std::vector<Step> steps{
        {"a new history shows the grid", [] {}, false, false, false},
        {"entering edit mode switches the grid to the list", [&] { screen.toggleEdit(); }, true, true, false},
        {"a click in edit mode ticks", [&] { screen.activate(0); }, true, true, true},
        {"cancel keeps the list and clears the ticks", [&] { screen.toggleEdit(); }, false, true, false},
        {"the grid again", [&] { screen.toggleModeList(); }, false, false, false},
        {"editing from the grid", [&] { screen.toggleEdit(); }, true, true, false},
        {"the grid chosen while editing", [&] { screen.toggleModeList(); }, true, false, false},
        {"a tick in the grid", [&] { screen.activate(1); }, true, false, true},
        {"cancel from the grid: the list, no ticks", [&] { screen.toggleEdit(); }, false, true, false},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        m_store.runMainLoop();
        EXPECT_EQ(screen.isEdit(), step.isEdit);
        EXPECT_EQ(screen.modeList(), step.modeList);
        EXPECT_EQ(screen.hasSelection(), step.hasSelection);
    }
}

// A calendar that stands still, so the week being counted does not depend on the day the test
// runs.
struct ThisWeek final : VexloDomain::CalendarProtocol {
    [[nodiscard]] VexloDomain::IsoWeek currentWeekOfYear() const override { return {2026, 51}; }
};

TEST_F(HistoryTest, TheWeeklyGoalFollowsTheRidersTrainingBandEachTimeTheHistoryAppears)
{
    struct Case {
        const char* name;
        std::optional<std::int64_t> band; // none: no rider record
        const char* goal;
    };
    // Bands 1 to 4 are the answers that exist, and whatever else comes from the store falls back
    // to 120 minutes. An unanswered profile has all 16 bits set, which reads as 65535 or, with a
    // sign, as -1, so both are listed.
    const std::vector<Case> cases{
        {"nothing", 0, "120"},
        {"less than 3 hours", 1, "120"},
        {"3 to 5 hours", 2, "240"},
        {"5 to 8 hours", 3, "390"},
        {"more than 8 hours", 4, "540"},
        {"not answered (all 16 bits set)", 65535, "120"},
        {"not answered, read signed", -1, "120"},
        {"no such band", 7, "120"},
        {"no rider record", std::nullopt, "120"},
    };
    // One service for all cases, with its settings held in memory: the minutes start at 0 and stay
    // there, while each case makes a fresh view model that reads the band anew.
    auto minutes = std::make_shared<VexloDomain::WeekMinutesService>(
        m_rider->uuid(), std::make_unique<ThisWeek>(), Foundation::UserDefaults::makeInMemory(), m_store.scheduler);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.band) {
            m_store.main->performAndWait([&] { m_rider->setHoursTraining(*c.band); });
        }
        // The row without a band passes no user at all, which is not the same as a rider whose
        // band is unknown.
        const auto viewModel = model(minutes, c.band ? m_rider : nullptr);
        HistoryScreenModel screen(viewModel, {}, m_store.scheduler);
        screen.appear();
        m_store.runMainLoop();
        ASSERT_TRUE(screen.showsWeekMinutes());
        EXPECT_EQ(screen.weekGoalText(), QString::fromUtf8(c.goal));
        EXPECT_EQ(screen.weekMinutesText(), QStringLiteral("0"));
    }

    // The profile answered while the history is away: the next showing takes the new band.
    m_store.main->performAndWait([&] { m_rider->setHoursTraining(1); });
    const auto viewModel = model(minutes, m_rider);
    HistoryScreenModel screen(viewModel, {}, m_store.scheduler);
    screen.appear();
    m_store.runMainLoop();
    EXPECT_EQ(screen.weekGoalText(), QStringLiteral("120"));
    // The band changes between `disappear` and `appear`, while nothing is shown. The goal must
    // therefore be read at each showing and not once when the view model is made.
    screen.disappear();
    m_store.main->performAndWait([&] { m_rider->setHoursTraining(3); });
    screen.appear();
    m_store.runMainLoop();
    EXPECT_EQ(screen.weekGoalText(), QStringLiteral("390"));
}

// Every refresh of the history reads the weekly block again: each of its figures announces its
// own change, and only when its own value changed, never with another property's change.
TEST_F(HistoryTest, EachWeeklyFigureIsAnnouncedOnlyWhenItsOwnValueChanged)
{
    ride(1'766'000'000);
    m_store.main->performAndWait([&] { m_rider->setHoursTraining(2); });
    auto minutes = std::make_shared<VexloDomain::WeekMinutesService>(
        m_rider->uuid(), std::make_unique<ThisWeek>(), Foundation::UserDefaults::makeInMemory(), m_store.scheduler);
    const auto viewModel = model(minutes, m_rider);
    HistoryScreenModel screen(viewModel, {}, m_store.scheduler);

    using Counts = VexloComponents::testing::Announcements::Counts;
    // Connected before the first showing, so that the initial announcements are counted too.
    VexloComponents::testing::Announcements announced(
        &screen, {{"showsWeekMinutes", &HistoryScreenModel::showsWeekMinutesChanged},
                  {"weekMinutesText", &HistoryScreenModel::weekMinutesTextChanged},
                  {"weekGoalText", &HistoryScreenModel::weekGoalTextChanged},
                  {"weekProgress", &HistoryScreenModel::weekProgressChanged}});

    // `expected` lists the signals of this step alone, with their counts. A signal missing from it
    // must not have fired.
    struct Step {
        const char* name;
        std::function<void()> act;
        Counts expected;
    };
    // The first showing leaves the track out, since its value was 0 and still is. Then 0.2 of 240
    // minutes moves the track while the text stays at 0, and 60.2 changes both, the text to 60.
    // The higher band changes the goal from 240 to 390 and with it the track, from 60.2 ÷ 240 to
    // 60.2 ÷ 390, while the minutes stay quiet.
    const std::vector<Step> steps{
        {"the first showing: the block, nothing trained yet",
         [&] { screen.appear(); },
         {{"showsWeekMinutes", 1}, {"weekMinutesText", 1}, {"weekGoalText", 1}}},
        {"edit mode: the block is read again, unchanged", [&] { screen.toggleEdit(); }, {}},
        {"a few seconds: the same whole minutes", [&] { minutes->goalValue = 0.2; }, {{"weekProgress", 1}}},
        {"an hour", [&] { minutes->goalValue = 60.2; }, {{"weekMinutesText", 1}, {"weekProgress", 1}}},
        {"a higher band at the next showing",
         [&] {
             screen.disappear();
             m_store.main->performAndWait([&] { m_rider->setHoursTraining(3); });
             screen.appear();
         },
         {{"weekGoalText", 1}, {"weekProgress", 1}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        m_store.runMainLoop();
        // `take` hands over the counts gathered since the step before, so one step's signals are
        // not counted in the next.
        EXPECT_EQ(announced.take(), step.expected);
    }
    EXPECT_EQ(screen.weekMinutesText(), QStringLiteral("60"));
    EXPECT_EQ(screen.weekGoalText(), QStringLiteral("390"));
}

TEST_F(HistoryTest, TickedActivitiesLeaveAtOnceAndAFailedDeletionShowsThemAgain)
{
    ride(1'766'000'000);
    ride(1'766'100'000);
    // The newest ride was never uploaded, so the selection below mixes a ride the service holds
    // with one that is only stored here.
    ride(1'766'200'000, false);
    const auto viewModel = model();
    HistoryScreenModel screen(viewModel, {}, m_store.scheduler);
    screen.appear();
    m_store.runMainLoop();
    ASSERT_EQ(screen.count(), 3);

    screen.toggleEdit();
    screen.activate(0);
    // Row 1 is ticked and ticked off again, which leaves rows 0 and 2: the 2 selected rides
    // checked below.
    screen.activate(1);
    screen.activate(1);
    screen.activate(2);
    m_store.runMainLoop();
    EXPECT_TRUE(screen.hasSelection());
    EXPECT_EQ(viewModel->selectedToRemove.get().size(), 2U);

    service().addFault({{"path", "/users/*"}, {"method", "POST"}, {"times", 1}, {"status", 500}});
    // On a loaded machine the refused deletion may be answered within the next turn of the main
    // queue, and the ticked activities are back: what the deletion did at once is read before
    // that, and the screen's counts as they came.
    std::vector<int> counts;
    // Collects the count at each change, so the short moment with one row left is seen even if the
    // refusal has already brought the others back.
    QObject::connect(&screen, &HistoryScreenModel::countChanged, [&] { counts.push_back(screen.count()); });
    screen.deleteSelected();
    // Read before the main loop turns: events and hidden start times must be there as soon as the
    // call returns, one for each ticked ride.
    EXPECT_EQ(m_deleteEvents, 2);
    EXPECT_EQ(m_deleted.size(), 2U);
    m_store.runMainLoop();
    EXPECT_FALSE(screen.isEdit());
    ASSERT_FALSE(counts.empty());
    // The first change counts, 3 rows less the 2 ticked ones. Later entries may already show the
    // rides returning.
    EXPECT_EQ(counts.front(), 1) << "the ticked activities leave the list at once";

    ASSERT_TRUE(pumpUntil([&] { return viewModel->state.get().kind == Kind::failure; }));
    m_store.runMainLoop();
    EXPECT_FALSE(screen.failureKey().isEmpty());
    // An empty list of hidden rides is what lets the rows show again, as the list leaves out the
    // start times held there.
    EXPECT_TRUE(m_deleted.empty()) << "a failed deletion is not hidden: what the store keeps shows again";
}

TEST_F(HistoryTest, OnlyAFailedDeletionIsToldAndTheMessageGoesWhenTheHistoryIsShownAgain)
{
    ride(1'766'000'000);
    // Newer and not uploaded, so it is row 0, the one whose upload is tried; the uploaded ride is
    // row 1.
    ride(1'766'100'000, false);
    const auto viewModel = model();
    HistoryScreenModel screen(viewModel, {}, m_store.scheduler);
    screen.appear();
    m_store.runMainLoop();
    ASSERT_EQ(screen.count(), 2);

    // A refused upload from a cell is no failed deletion.
    service().addFault({{"path", "/users/*"}, {"method", "POST"}, {"times", 1}, {"status", 500}});
    screen.upload(0);
    ASSERT_TRUE(pumpUntil([&] { return viewModel->state.get().kind == Kind::failure; }));
    m_store.runMainLoop();
    // The state did become `failure`, yet no message shows: the message depends on which work
    // failed and not on the state alone.
    EXPECT_TRUE(screen.failureKey().isEmpty());
    EXPECT_EQ(viewModel->workUnderWay(), 0U) << "the upload's use case is let go once it reported";

    // The uploaded ride: the service holds it, so its refused deletion keeps it.
    service().addFault({{"path", "/users/*"}, {"method", "POST"}, {"times", 1}, {"status", 500}});
    screen.toggleEdit();
    screen.activate(1);
    screen.deleteSelected();
    // Waits for the message and not for the state, because the state may still be the `failure`
    // left by the upload.
    ASSERT_TRUE(pumpUntil([&] { return !screen.failureKey().isEmpty(); }));
    EXPECT_TRUE(m_deleted.empty());
    EXPECT_EQ(viewModel->workUnderWay(), 0U);

    // Leaving and coming back is what clears the message; no further work has to succeed first.
    screen.disappear();
    screen.appear();
    m_store.runMainLoop();
    EXPECT_TRUE(screen.failureKey().isEmpty()) << "told once, not for the rest of the session";
}

/// Leaving the history while a deletion runs; the parameter: the service refuses it.
class HistoryLeftWhileDeletingTest : public HistoryTest, public testing::WithParamInterface<bool> {};

TEST_P(HistoryLeftWhileDeletingTest, TheDeletionRunsToItsEndAndItsOutcomeShowsOnReturn)
{
    const bool refused = GetParam();
    ride(1'767'000'000);
    ride(1'767'100'000);
    const auto viewModel = model();
    HistoryScreenModel screen(viewModel, {}, m_store.scheduler);
    screen.appear();
    m_store.runMainLoop();
    if (refused) {
        service().addFault({{"path", "/users/*"}, {"method", "POST"}, {"times", 1}, {"status", 500}});
    }
    screen.toggleEdit();
    screen.activate(0);
    screen.deleteSelected();
    // Leaves directly after the deletion was asked for, with no turn of the main loop between, so
    // the answer comes while the history is away.
    screen.disappear();
    // Work under way dropping to 0 shows that the deletion came to its end without the screen;
    // what it left behind is read after the return.
    ASSERT_TRUE(pumpUntil([&] { return viewModel->workUnderWay() == 0; }));
    screen.appear();
    m_store.runMainLoop();
    if (refused) {
        EXPECT_TRUE(m_deleted.empty()) << "a deletion that did not happen is not hidden";
        EXPECT_FALSE(screen.failureKey().isEmpty());
    } else {
        // After a success the start time stays in the list, so the ride remains hidden even while
        // the store may still hold it. The row count is waited for, as the removal can take longer
        // to reach the list.
        EXPECT_EQ(m_deleted.size(), 1U);
        EXPECT_TRUE(screen.failureKey().isEmpty());
        ASSERT_TRUE(pumpUntil([&] { return screen.count() == 1; }));
    }
}

// Runs the test once per outcome, with a readable ending to its name in place of a number.
INSTANTIATE_TEST_SUITE_P(Outcomes, HistoryLeftWhileDeletingTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) { return info.param ? "Refused" : "Done"; });

/// The start-up's last step removes the rider's uploaded rides from the store while the history
/// is shown: the rows stay for that showing, a copy paged in from the service takes a kept row's
/// place (never both), and the next showing starts from the store.
TEST_F(HistoryTest, TheStartUpsRemovalOfUploadedRidesLeavesTheShownRowsUntilTheNextShowing)
{
    // The dashboard stored the rider's rides at the service; one ride is only here.
    VexloUseCases::testing::Gathered<std::vector<std::shared_ptr<VexloContainer::Activity>>> last;
    // The result is held in a local until the download has ended, and so is the removal's further
    // down.
    const auto download = VexloUseCases::testing::gather(
        m_container->getGetLastActivitiesUseCase()->execute(m_background, 24, RegisterReferences::dashboard), last);
    ASSERT_TRUE(pumpUntil([&] { return last.ended(); }));
    const auto served = storedUploaded();
    ASSERT_GE(served, 6U);
    // Later than the served rides and without an address: it stands at the top of the list, and
    // the removal of uploaded rides has to leave it in the store.
    ride(1'900'000'000, false);

    // The pages the history asks for answer late (a showing's first page may be asked twice,
    // the later request replacing the earlier).
    service().addFault({{"path", "/users/*"}, {"method", "GET"}, {"delayMs", 600}, {"times", 2}});
    const auto viewModel = model(nullptr, nullptr, paging());
    HistoryScreenModel screen(viewModel, {}, m_store.scheduler);
    screen.appear();
    m_store.runMainLoop();
    // The reference for the rest of the test: the served rides plus the local one, in the order
    // shown. Later steps add the one new ride to it and otherwise demand the same list.
    auto before = starts(*viewModel);
    ASSERT_EQ(before.size(), served + 1);
    // Reads the route line of each row through the cell list, as a view would. It is compared
    // because it has to survive in a row whose stored ride is gone.
    const auto cells = [&] {
        std::vector<QVariant> lines;
        for (int row = 0; row < screen.count(); ++row) {
            lines.push_back(
                screen.cells()->data(screen.cells()->index(row), VexloHistory::HistoryCellList::RouteLineRole));
        }
        return lines;
    };
    const auto linesBefore = cells();

    // The start-up's removal, as the program runs it, before the page's answer.
    auto removal = m_container->getRemoveActivitiesUpdatedUseCase()->execute(RegisterReferences::dashboard);
    ASSERT_TRUE(pumpUntil([&] { return storedUploaded() == 0; })) << "the uploaded rides left the store";
    m_store.runMainLoop();
    // Guards the test's own timing. Had the late page been stored already, the rows would be
    // standing on new copies and the next checks would prove nothing about kept ones.
    ASSERT_EQ(storedUploaded(), 0U) << "the page is still on its way";
    EXPECT_EQ(starts(*viewModel), before) << "the rows stay";
    EXPECT_EQ(screen.count(), static_cast<int>(served + 1));
    // A ride stored meanwhile rebuilds every cell: the kept ones still draw their route lines.
    ride(1'900'100'000, false);
    m_store.runMainLoop();
    ASSERT_EQ(screen.count(), static_cast<int>(served + 2));
    auto linesAfter = cells();
    // The ride saved a moment ago is the newest and sits at index 0; without it the rest must
    // match the earlier lines one by one.
    linesAfter.erase(linesAfter.begin());
    EXPECT_EQ(linesAfter, linesBefore) << "the kept rows keep what they showed";
    // Brings the reference up to date with the same ride, so the comparisons below cover the new
    // row too.
    before.insert(before.begin(), 1'900'100'000);

    // The page's copies take the kept rows' places: each ride once, all from the store.
    ASSERT_TRUE(pumpUntil([&] { return storedUploaded() == served; }));
    m_store.runMainLoop();
    // Equal lists mean that no ride is missing and none appears twice, once as the kept row and
    // once as the page's copy.
    EXPECT_EQ(starts(*viewModel), before);
    const auto stored = m_store.main->fetch(VexloContainer::Activity::defaultFetchRequest(
        VexloUseCases::testing::storeUuid(VexloUseCases::testing::kRiderUuid)));
    ASSERT_TRUE(stored);
    std::vector<VexloDomain::RideIdentity> storedRides;
    for (const auto& activity : *stored) {
        storedRides.push_back(VexloDomain::RideIdentity::of(*activity));
    }
    std::vector<VexloDomain::RideIdentity> shownRides;
    for (const auto& row : viewModel->activities.get()) {
        shownRides.push_back(row.ride);
    }
    // Compares identities in order, not just start times, so each row must now stand for a ride
    // that the store really holds.
    EXPECT_EQ(shownRides, storedRides);

    // Removed again, then shown anew with the page late: that showing starts from the store.
    auto again = m_container->getRemoveActivitiesUpdatedUseCase()->execute(RegisterReferences::dashboard);
    ASSERT_TRUE(pumpUntil([&] { return storedUploaded() == 0; }));
    m_store.runMainLoop();
    // The same showing goes on, so the rows stay through this second removal as they did through
    // the first.
    EXPECT_EQ(starts(*viewModel), before);
    // The first delay was limited to two requests, so it is set again for the new showing. It
    // leaves time to read the list before the page fills it.
    service().addFault({{"path", "/users/*"}, {"method", "GET"}, {"delayMs", 600}, {"times", 2}});
    screen.disappear();
    screen.appear();
    m_store.runMainLoop();
    // Without the page, the new showing has what the store kept: the two rides that were never
    // uploaded, newest first. The rows kept for the earlier showing must be gone.
    EXPECT_EQ(starts(*viewModel), (std::vector<std::int64_t>{1'900'100'000, 1'900'000'000}));
    ASSERT_TRUE(pumpUntil([&] { return storedUploaded() == served; })) << "the showing pages the rides in again";
    // The count reads the file; the list follows once the main context has merged the save.
    EXPECT_TRUE(pumpUntil([&] { return starts(*viewModel) == before; }));
}

TEST_F(HistoryTest, TwoThousandStoredActivitiesOpenAsOneList)
{
    const auto context = m_store.main;
    // All rides are made in one block and saved once, so the list is tested on its size and not on
    // 2000 separate changes.
    TestSupport::waitOnQueue(*context, [&] {
        for (std::int64_t i = 0; i < 2000; ++i) {
            auto activity = VexloContainer::Activity::create(context);
            activity->setUserUUID(VexloUseCases::testing::storeUuid(VexloUseCases::testing::kRiderUuid));
            activity->setNameClass("Ride " + std::to_string(i));
            // An hour apart and rising, so the last one made is the newest: `Ride 1999` has to be
            // in row 0.
            activity->setStartTime1970(VexloContainer::Date(std::chrono::seconds(1'700'000'000 + i * 3600)));
        }
        EXPECT_TRUE(context->save());
    });
    const auto viewModel = model();
    HistoryScreenModel screen(viewModel, {}, m_store.scheduler);
    screen.appear();
    m_store.runMainLoop();
    EXPECT_EQ(screen.count(), 2000);
    EXPECT_EQ(screen.cells()->data(screen.cells()->index(0), VexloHistory::HistoryCellList::TitleRole),
              QStringLiteral("Ride 1999"));
}

} // namespace

/// After a restart the dashboard's page is refused (503), so its cards are the rides stored in the
/// last run, whose documents it downloads; the start-up's removal of uploaded rides runs before
/// those documents arrive, and the history's page comes garbled. Each ride the service
/// holds comes back to the store and the history as uploaded, never waiting for its upload.
TEST_F(HistoryTest, ARideRemovedBeforeItsDocumentArrivesComesBackUploaded)
{
    const auto rider = VexloUseCases::testing::storeUuid(VexloUseCases::testing::kRiderUuid);
    // The last run: the rider's rides at the service, and one cut short by the restart.
    VexloUseCases::testing::Gathered<std::vector<std::shared_ptr<VexloContainer::Activity>>> last;
    auto download = VexloUseCases::testing::gather(
        m_container->getGetLastActivitiesUseCase()->execute(m_background, 24, RegisterReferences::dashboard), last);
    ASSERT_TRUE(pumpUntil([&] { return last.ended(); }));
    ASSERT_GE(storedUploaded(), 6U);
    // The ride cut short has no address. It must survive the removal and, at the end, be the one
    // row still waiting for its upload.
    ride(1'900'000'000, false);

    // The start: the dashboard's page refused, its cards' documents late.
    service().addFault({{"path", "/users/*"}, {"method", "GET"}, {"status", 503}, {"times", 1}});
    // Two seconds for each of six documents leave room for the removal to run before the first
    // arrives.
    service().addFault({{"path", "/files/activities/*"}, {"delayMs", 2000}, {"times", 6}});
    VexloUseCases::testing::Gathered<std::vector<std::shared_ptr<VexloContainer::Activity>>> refused;
    auto page = VexloUseCases::testing::gather(
        m_container->getGetLastActivitiesUseCase()->execute(m_background, 24, RegisterReferences::dashboard), refused);
    ASSERT_TRUE(pumpUntil([&] { return refused.ended(); }));
    // The refused page must really have failed; otherwise the rides could have come from it and
    // not from the documents.
    ASSERT_TRUE(refused.error);
    const auto dashboard = VexloHistory::LastActivitiesViewModel::make(
        {.userId = rider,
         .mainContext = m_store.main,
         .backgroundContext = m_background,
         .getActivityUseCases = [this]() -> std::shared_ptr<VexloUseCases::ActivityUseCasesContainer> {
             return m_container;
         },
         .deletedActivities = &m_deleted},
        m_store.scheduler);
    dashboard->onAppear();
    m_store.runMainLoop();
    // Kept as a number, since the removal changes the store. It is how many uploaded rides must
    // come back, each through its card's document.
    const auto cards = dashboard->activities.get().size();
    ASSERT_EQ(cards, VexloHistory::LastActivitiesViewModel::shownLimit);

    // The start-up's removal before those documents arrive.
    const auto storedRides = [&] {
        return m_store.main->performAndWait(
            [&] { return m_store.main->count(VexloContainer::Activity::defaultFetchRequest(rider)).value_or(0); });
    };
    auto removal = m_container->getRemoveActivitiesUpdatedUseCase()->execute(RegisterReferences::dashboard);
    ASSERT_TRUE(pumpUntil([&] { return storedRides() == 1; })) << "the uploaded rides left the store";

    // The history at once, its page garbled.
    service().addFault({{"path", "/users/*"}, {"method", "GET"}, {"malformedJson", true}, {"times", 1}});
    // `this->` is needed: the new variable hides the method's name from its own declaration on.
    const auto paging = this->paging();
    const auto viewModel = model(nullptr, nullptr, paging);
    HistoryScreenModel screen(viewModel, {}, m_store.scheduler);
    screen.appear();
    // Waits until the garbled page is over and done with before the rides are counted, so that its
    // failure is part of what is tested.
    ASSERT_TRUE(pumpUntil([&] { return !paging->isDownloading.get(); }));
    // The cards' rides plus the one cut short. None of them waits for the history's page, which
    // brought nothing usable.
    ASSERT_TRUE(pumpUntil([&] { return viewModel->activities.get().size() == cards + 1; })) << "the documents arrived";
    EXPECT_EQ(storedUploaded(), cards) << "each ride the service holds is stored with its address";
    const auto shown = viewModel->activities.get();
    for (std::size_t row = 0; row < shown.size(); ++row) {
        SCOPED_TRACE(row);
        // The start time picks out the one ride that never reached the service; each other row
        // must show as uploaded.
        const bool cutShort = shown[row].ride.startTime1970 == VexloContainer::Date(1'900'000'000s);
        EXPECT_EQ(shown[row].cell.isUploaded, !cutShort);
        // Looks the ride up again by rider and start time, so that the stored address is checked
        // as well as the mark in the cell.
        const auto stored = m_store.main->performAndWait([&] {
            return VexloDomain::ActivityMapping::findActivity(rider, shown[row].ride.startTime1970, m_store.main);
        });
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->activityUrl().has_value(), !cutShort);
    }
}
