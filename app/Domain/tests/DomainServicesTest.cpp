/*
 * Tests the class catalogue's filters, ISO week arithmetic, the weekly minute count, the start and
 * release of activity work, and the connection flags of the outside networks. Records live in a
 * StoreFixture, and publications put on the main queue wait until a test calls runMainLoop, which
 * lets it look at the state before and after. Collaborators are replaced by structs that note each
 * call in a vector. The tests then give the answers or end the work by hand, so the order of
 * events is under their control.
 */
#include <chrono>
#include <deque>
#include <functional>

#include <gtest/gtest.h>

#include "Dispatch/DispatchQueue.h"
#include "Domain/ActivityService.h"
#include "Domain/CalendarProtocol.h"
#include "Domain/MediaItemBasicService.h"
#include "Domain/MediaItemService.h"
#include "Domain/ThridPartiesService.h"
#include "Domain/WeekMinutesService.h"
#include "Foundation/UserDefaults.h"
#include "RouteShareLib/ThirdPartiesNetworksManagerProtocol.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "support/StoreFixture.h"

namespace VexloDomain {
namespace {

using namespace std::chrono;
using VexloContainer::MediaItem;
using VexloContainer::testing::uuidFrom;
using ClassPredicate = QueryItems::ClassPredicate;

class DomainServicesTest : public ::testing::Test {
protected:
    // Creates a class without saving it; tests that fetch afterwards save first. The UUID comes
    // from the order cut to 8 bits, so orders that differ by 256 would share one.
    std::shared_ptr<MediaItem> storedClass(std::int64_t indexOrder, std::string language, std::int64_t level)
    {
        auto item = MediaItem::create(store.main);
        item->setUuid(uuidFrom(static_cast<std::uint8_t>(indexOrder)));
        item->setIndexOrder(indexOrder);
        item->setLanguage(std::move(language));
        item->setLevel(level);
        return item;
    }
    std::size_t listed(const VexloContainer::FetchRequest<MediaItem>& request)
    {
        return store.main->fetch(request).value().size();
    }

    // Only the context is filled in. A test built on this must stay on paths that need none of the
    // null dependencies.
    MediaItemService::Dependencies serviceDependencies() { return {nullptr, nullptr, nullptr, store.main, nullptr}; }

    VexloContainer::testing::StoreFixture store;
};

// Puts the same text into the URL query item and into the predicate, so odd values travel exactly
// as a real language code does.
std::shared_ptr<const QueryItems> languageFilter(const std::string& language)
{
    return std::make_shared<QueryItems>(
        TypeOfFilters::language, Foundation::UrlQueryItem{"languages", language},
        ClassPredicate::in(MediaItem::Key::language, std::vector<std::string>{language}));
}

TEST_F(DomainServicesTest, TheCatalogueFiltersFoldIntoOneBoundPredicate)
{
    // Orders 1 to 6 give ES, EN, ES, EN, ES, EN with levels 1, 2, 0, 1, 2, 0: three classes for
    // each language and two at level 0.
    for (std::int64_t index = 1; index <= 6; ++index) {
        storedClass(index, index % 2 == 0 ? "EN" : "ES", index % 3);
    }
    ASSERT_TRUE(store.main->save());
    MediaItemService service(serviceDependencies());
    // Without filters there is no predicate at all, and the request still lists all six classes.
    EXPECT_FALSE(service.compoundPredicate.get().has_value());
    EXPECT_EQ(service.state.get()->key, "No hemos recibido muchos datos.");
    EXPECT_EQ(service.defaultAlertMessage().key, "generic.message");
    EXPECT_EQ(listed(service.fetchRequest.get()), 6U);

    service.modifyPredicates([](QueryItemsSet& set) { set.update(languageFilter("EN")); });
    EXPECT_EQ(listed(service.fetchRequest.get()), 3U);
    // A second filter of the same type replaces the first; another type narrows further.
    service.modifyPredicates([](QueryItemsSet& set) { set.update(languageFilter("ES")); });
    service.modifyPredicates([](QueryItemsSet& set) {
        set.update(
            std::make_shared<QueryItems>(TypeOfFilters::level, Foundation::UrlQueryItem{"levels", "0"},
                                         ClassPredicate::in(MediaItem::Key::level, std::vector<std::int64_t>{0})));
    });
    // ES leaves orders 1, 3 and 5, and level 0 leaves 3 and 6, so only 3 meets both. Had EN been
    // kept beside ES, nothing would match.
    const auto found = store.main->fetch(service.fetchRequest.get()).value();
    ASSERT_EQ(found.size(), 1U);
    EXPECT_EQ(found.front()->indexOrder(), 3);

    service.modifyPredicates([](QueryItemsSet& set) {
        set.remove(TypeOfFilters::level);
        set.remove(TypeOfFilters::language);
    });
    // Removing the last filter must bring back no predicate rather than an empty one, and the full
    // list in ascending order.
    EXPECT_FALSE(service.compoundPredicate.get().has_value());
    const auto all = store.main->fetch(service.fetchRequest.get()).value();
    ASSERT_EQ(all.size(), 6U);
    EXPECT_EQ(all.front()->indexOrder(), 1);
    // The second argument limits the number of results, here to one of six.
    EXPECT_EQ(listed(MediaItemService::makeFetchRequest(std::nullopt, 1)), 1U);
}

TEST_F(DomainServicesTest, HostileFilterValuesAreComparedNeverRun)
{
    storedClass(1, "EN", 0);
    // A stored language that contains quotes itself. The same text must find this row and no
    // other, which shows that the value is compared as a whole.
    storedClass(2, "ES' OR '1'='1", 1);
    ASSERT_TRUE(store.main->save());
    MediaItemService service(serviceDependencies());
    // Each filter has the language type and so replaces the one before. The lone percent sign
    // checks that values are matched exactly and not as patterns.
    for (const std::string hostile :
         {"EN' OR '1'='1", "'; DROP TABLE MediaItem; --", "EN\" OR 1=1 --", "%", "ES' OR '1'='1"}) {
        SCOPED_TRACE(hostile);
        service.modifyPredicates([&](QueryItemsSet& set) { set.update(languageFilter(hostile)); });
        const auto found = store.main->fetch(service.fetchRequest.get()).value();
        if (hostile == "ES' OR '1'='1") {
            ASSERT_EQ(found.size(), 1U);
            EXPECT_EQ(found.front()->indexOrder(), 2);
        } else {
            EXPECT_TRUE(found.empty());
        }
    }
    // Both rows must still be there after all the values have been through the store.
    EXPECT_EQ(listed(MediaItemService::makeFetchRequest(std::nullopt)), 2U);
    // A UUID that was never stored gives null rather than an error.
    EXPECT_EQ(service.getInstructor(uuidFrom(9)), nullptr);
}

TEST_F(DomainServicesTest, TheBasicServiceHoldsItsClass)
{
    auto item = storedClass(1, "EN", 0);
    MediaItemBasicService service({nullptr, nullptr, store.main, nullptr}, item);
    EXPECT_EQ(service.mediaItem.get(), item);
    EXPECT_FALSE(service.alert.get().has_value());
    // Cancelling must also empty the collection, not just end what is in it.
    service.cancelSubscribers();
    EXPECT_TRUE(service.subscribers().empty());
}

// An ISO week runs from Monday to Sunday and belongs to the year that holds its Thursday. The week
// of Monday 28 December 2026 has its Thursday on the 31st, so 3 January 2027 is still in week 53
// of 2026. Monday 30 December 2024 has its Thursday on 2 January, so it already opens week 1 of
// 2025.
TEST(IsoWeekTest, DaysAroundNewYearBelongToTheirIsoYear)
{
    struct Case {
        year_month_day day;
        IsoWeek week;
    };
    const Case cases[] = {
        {2026y / December / 28, {2026, 53}}, {2026y / December / 31, {2026, 53}}, {2027y / January / 3, {2026, 53}},
        {2027y / January / 4, {2027, 1}},    {2024y / December / 30, {2025, 1}},  {2021y / January / 3, {2020, 53}},
        {2025y / June / 18, {2025, 25}},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(IsoWeek::of(sys_days{testCase.day}), testCase.week) << static_cast<int>(testCase.day.year());
    }
}

// A ride counts in the week of the rider's own calendar day: around Monday midnight the week
// east and west of UTC differs from the UTC date's week.
TEST(IsoWeekTest, TheWeekOfAnInstantIsTheWeekOfItsLocalDay)
{
    using namespace std::chrono_literals;
    struct Case {
        const char* name;
        const char* zone;
        sys_seconds instant; // UTC
        IsoWeek week;
    };
    constexpr sys_days sunday{2026y / January / 4}; // week 1 of 2026; Monday the 5th opens week 2
    // The last day of week 52 of 2024; the Monday after it opens week 1 of 2025.
    constexpr sys_days newYearSunday{2024y / December / 29};
    // Each offset turns into a local time near midnight. Tokyo is 9 hours ahead, so Sunday 15:30
    // UTC is Monday 00:30. Los Angeles is 8 behind in January, so Monday 07:30 UTC is still Sunday
    // 23:30. Auckland is 13 ahead in December, so Sunday 11:10 UTC is Monday 00:10.
    const Case cases[] = {
        {"UTC just before Monday", "UTC", sunday + 23h + 59min + 59s, {2026, 1}},
        {"UTC Monday midnight", "UTC", sunday + 24h, {2026, 2}},
        {"Tokyo just after Monday midnight", "Asia/Tokyo", sunday + 15h + 30min, {2026, 2}},
        {"Tokyo just before Monday midnight", "Asia/Tokyo", sunday + 14h + 59min, {2026, 1}},
        {"Los Angeles just before Monday midnight", "America/Los_Angeles", sunday + 24h + 7h + 30min, {2026, 1}},
        {"Los Angeles just after Monday midnight", "America/Los_Angeles", sunday + 24h + 8h + 30min, {2026, 2}},
        {"Auckland's Monday opens next year's week 1", "Pacific/Auckland", newYearSunday + 11h + 10min, {2025, 1}},
        {"the same instant in UTC is still last year's", "UTC", newYearSunday + 11h + 10min, {2024, 52}},
    };
    for (const auto& testCase : cases) {
        // value() throws when the zone cannot be found, so this test needs the time zone data of
        // these cities.
        const auto zone = Foundation::TimeZone::named(testCase.zone).value();
        EXPECT_EQ(IsoWeek::at(testCase.instant, zone), testCase.week) << testCase.name;
    }
}

// Reads the week through a shared pointer, so a test can move time on after the service has taken
// ownership of the calendar.
struct SteppedCalendar final : CalendarProtocol {
    std::shared_ptr<IsoWeek> now = std::make_shared<IsoWeek>(IsoWeek{2026, 52});
    IsoWeek currentWeekOfYear() const override { return *now; }
};

class WeekMinutesTest : public ::testing::Test {
protected:
    // Builds a service for one fixed rider, so two services made on the same suite share a count.
    // It must be held by shared_ptr, because addWorkout hands out a weak pointer to it.
    std::shared_ptr<WeekMinutesService> make(std::shared_ptr<Foundation::UserDefaults> storage)
    {
        auto calendarHandle = std::make_unique<SteppedCalendar>();
        // Replaces the calendar's own week with the fixture's before the calendar is moved away;
        // otherwise changing now would have no effect.
        calendarHandle->now = now;
        return std::make_shared<WeekMinutesService>(uuidFrom(1), std::move(calendarHandle), std::move(storage),
                                                    Dispatch::DispatchQueue::main());
    }

    VexloContainer::testing::StoreFixture store; // binds the main queue to virtual time
    std::shared_ptr<IsoWeek> now = std::make_shared<IsoWeek>(IsoWeek{2026, 52});
    std::shared_ptr<Foundation::UserDefaults> suite = Foundation::UserDefaults::makeInMemory();
};

TEST_F(WeekMinutesTest, WorkoutsCountFromFiveMinutesWithinOneIsoWeekOfOneYear)
{
    auto service = make(suite);
    EXPECT_EQ(service->goalValue.get(), 0.0);
    // The constructor already stamps the week, with the year in front: 2026 and 52 give 202652.
    EXPECT_EQ(suite->integer(service->keyCurrentWeek()).value(), 202652);
    EXPECT_EQ(suite->integer(service->keyWeekMinutes()).value(), 0);

    // These come to 4, -10 and 0 whole minutes, all below the 5 that count.
    for (const std::int64_t ignored : {299, -600, 0}) {
        service->addWorkout(ignored);
    }
    store.runMainLoop();
    EXPECT_EQ(service->minutesThisWeek(), 0);
    service->addWorkout(30 * 60 + 59);
    // 1859 seconds give 30 minutes and 2700 give 45. The second call adds to the stored 30 and not
    // to goalValue, which is still 0, so the total is 75.
    service->addWorkout(45 * 60);
    EXPECT_EQ(service->goalValue.get(), 0.0); // published a turn later
    store.runMainLoop();
    EXPECT_EQ(service->goalValue.get(), 75.0);

    // New Year: ISO week 53 of 2026 runs into January 2027, then week 1 of 2027 starts afresh.
    *now = IsoWeek{2026, 53};
    // Reading alone is enough to reset the count, because the stored 202652 no longer equals
    // 202653.
    EXPECT_EQ(service->minutesThisWeek(), 0);
    // Exactly 300 seconds is the shortest workout that counts, and it adds 5 minutes to week 53.
    service->addWorkout(300);
    *now = IsoWeek{2027, 1};
    service->addWorkout(600);
    store.runMainLoop();
    // The new week starts from zero, so 600 seconds make 10 and not 15. The loop runs both waiting
    // publications, and the later one stands.
    EXPECT_EQ(service->goalValue.get(), 10.0);
    // The same week number a year later is another week.
    *now = IsoWeek{2028, 1};
    EXPECT_EQ(service->minutesThisWeek(), 0);

    (void)suite->set(service->keyWeekMinutes(), std::int64_t{-40});
    // The week key still matches here, so the zero comes from the lower bound on the read and not
    // from a new week.
    EXPECT_EQ(service->minutesThisWeek(), 0);
}

TEST_F(WeekMinutesTest, RidersHaveTheirOwnCountAndNoSuiteKeepsNothing)
{
    auto service = make(nullptr);
    service->addWorkout(20 * 60);
    store.runMainLoop();
    // With no suite the published figure is this workout alone, and a later read finds nothing.
    EXPECT_EQ(service->goalValue.get(), 20.0);
    EXPECT_EQ(service->minutesThisWeek(), 0);

    auto kept = make(suite);
    kept->addWorkout(600);
    EXPECT_EQ(kept->keyWeekMinutes(), "WeekMinutes." + uuidFrom(1).uuidString());
    // A second service on the same suite sees the 10 minutes although the loop has not run,
    // because the total is stored before it is published.
    EXPECT_EQ(make(suite)->minutesThisWeek(), 10);
    EXPECT_EQ(WeekMinutesService::goalMinutes(3), 390.0);
    // Bands without their own goal, above or below the range, fall back to 120 minutes.
    EXPECT_EQ(WeekMinutesService::goalMinutes(7), 120.0);
    EXPECT_EQ(WeekMinutesService::goalMinutes(-1), 120.0);
}

// Notes all three kinds of call in one list, so a test can check their order across kinds. The
// activity passed to loadedModel is not noted.
struct RecordingStates final : ActivityStatesRegistry {
    std::vector<std::string> events;
    void empty(const ScreenReference& reference) override { events.push_back("empty " + reference); }
    void loadedModel(const ScreenReference& reference, const std::shared_ptr<VexloContainer::Activity>&) override
    {
        events.push_back("loaded " + reference);
    }
    void downloading(const ScreenReference& reference, const std::string& url) override
    {
        events.push_back("downloading " + reference + " " + url);
    }
};

// Stands in for the upload and download work. Each start is noted, its end callback is kept for
// the test to call, and the handle it returns counts cancellations.
struct RecordingUseCases final : ActivityUseCasesContainerType {
    std::vector<std::string> started;
    /// The end each started work was handed, in the order started.
    std::vector<std::function<void()>> ends;
    int cancelled = 0;
    // The counter is reached through this, so the recorder must outlive the handles it gives out.
    Reactive::AnyCancellable handle()
    {
        return Reactive::AnyCancellable([this] { ++cancelled; });
    }
    struct Upload final : UploadActivityUseCase {
        RecordingUseCases* owner;
        explicit Upload(RecordingUseCases* owner) : owner(owner) {}
        Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::Activity>&, const ScreenReference&,
                                         std::function<void()> ended) override
        {
            // Nothing finishes by itself: the work counts as running until the test calls the
            // stored callback.
            owner->started.push_back("upload");
            owner->ends.push_back(std::move(ended));
            return owner->handle();
        }
    };
    struct Get final : GetActivityUseCase {
        RecordingUseCases* owner;
        std::string url;
        // The address is fixed when the use case is made, since execute is not given one.
        Get(RecordingUseCases* owner, std::string url) : owner(owner), url(std::move(url)) {}
        Reactive::AnyCancellable execute(const std::shared_ptr<VexloContainer::ObjectContext>&, const ScreenReference&,
                                         std::function<void()> ended) override
        {
            owner->started.push_back("get " + url);
            owner->ends.push_back(std::move(ended));
            return owner->handle();
        }
    };
    std::unique_ptr<UploadActivityUseCase> getUploadActivityUseCase() override
    {
        return std::make_unique<Upload>(this);
    }
    std::unique_ptr<GetActivityUseCase> getGetActivityUseCase(const std::string& url) override
    {
        return std::make_unique<Get>(this, url);
    }
};

TEST_F(DomainServicesTest, AnActivityIsUploadedShownOrFetched)
{
    auto states = std::make_shared<RecordingStates>();
    auto useCases = std::make_shared<RecordingUseCases>();
    // A ride's recording parked application-wide before the service was made.
    const ActivityService::SharedSubscriptions global{std::make_shared<Reactive::AnyCancellable>(useCases->handle())};
    ActivityService service(uuidFrom(1), states, useCases, store.main, global);

    struct Case {
        bool uploadTime;
        std::optional<std::string> url;
        bool linked;
        std::string started;
        std::vector<std::string> events;
    };
    // An activity is uploaded unless it has both an upload time and an address; the first three
    // cases lack one or both. With both, a linked class makes it shown as loaded, and without one
    // it is fetched from its address.
    const std::vector<Case> cases{
        {false, std::nullopt, false, "upload", {}},
        {true, std::nullopt, false, "upload", {}},
        {false, "https://x/a.json", true, "upload", {}},
        {true, "https://x/a.json", true, "", {"loaded history"}},
        {true, "https://x/b.json", false, "get https://x/b.json", {"downloading history https://x/b.json"}},
    };
    for (const auto& testCase : cases) {
        states->events.clear();
        useCases->started.clear();
        auto activity = VexloContainer::Activity::create(store.main);
        if (testCase.uploadTime) {
            activity->setUploadTime1970(system_clock::now());
        }
        activity->setActivityUrl(testCase.url);
        if (testCase.linked) {
            activity->setMediaItem(storedClass(1, "EN", 0));
        }
        service.uploadOrUpdate(activity, "history");
        EXPECT_EQ(useCases->started,
                  testCase.started.empty() ? std::vector<std::string>{} : std::vector{testCase.started});
        EXPECT_EQ(states->events, testCase.events);
    }
    states->events.clear();
    service.reset();
    // The reset reports its own screen as empty, not the "history" screen that the cases used.
    EXPECT_EQ(states->events, std::vector<std::string>{"empty launcScreen"});
    // The four started here and the application-wide one the service started from.
    EXPECT_EQ(useCases->cancelled, 5);
    // A second reset reports the empty screen again but finds nothing left to cancel.
    service.reset();
    EXPECT_EQ(states->events, (std::vector<std::string>{"empty launcScreen", "empty launcScreen"}));
    EXPECT_EQ(useCases->cancelled, 5);
}

// Work the service started is let go once it has ended, not kept for the service's life; what
// still runs ends at the reset.
TEST_F(DomainServicesTest, AnActivitysWorkIsLetGoOnceItHasEnded)
{
    auto states = std::make_shared<RecordingStates>();
    auto useCases = std::make_shared<RecordingUseCases>();
    ActivityService service(uuidFrom(1), states, useCases, store.main);
    const auto notUploaded = VexloContainer::Activity::create(store.main);
    // Uploaded, with an address but no linked class, so it takes the download path.
    const auto elsewhere = VexloContainer::Activity::create(store.main);
    elsewhere->setUploadTime1970(system_clock::now());
    elsewhere->setActivityUrl("https://x/c.json");
    service.uploadOrUpdate(notUploaded, "history");
    service.uploadOrUpdate(elsewhere, "history");
    // The same activity on another screen starts further work and does not replace the first,
    // hence three ends.
    service.uploadOrUpdate(notUploaded, "launcScreen");
    ASSERT_EQ(useCases->ends.size(), 3U);
    EXPECT_EQ(useCases->cancelled, 0);

    useCases->ends[0]();
    useCases->ends[1]();
    EXPECT_EQ(useCases->cancelled, 2) << "an upload and a download that ended are let go";
    useCases->ends[0]();
    EXPECT_EQ(useCases->cancelled, 2) << "an end told twice lets nothing else go";
    service.reset();
    EXPECT_EQ(useCases->cancelled, 3) << "the one still running ends at the reset";
    // An end that arrives after the reset must find its work already gone and change no count.
    useCases->ends[2]();
    EXPECT_EQ(useCases->cancelled, 3);
}

// Only notes the requests and never answers; the test plays the network by calling the service's
// callbacks itself. The delegate is held weakly, so this manager does not keep the service alive.
struct ScriptedManager final : RouteShareLib::ThirdPartiesNetworksManagerProtocol {
    std::vector<std::string> calls;
    std::weak_ptr<RouteShareLib::ThirdPartiesNetworksManagerDelegate> delegate;
    void setDelegate(std::weak_ptr<RouteShareLib::ThirdPartiesNetworksManagerDelegate> value) override
    {
        delegate = value;
    }
    void requestAuth(const RouteShareLib::ThirdPartiesNetworksUser&, std::int64_t, const std::string& redirectUrl,
                     const std::string& domain, std::weak_ptr<VexloApiUser::PresentationContextProviding>,
                     RouteShareLib::ThirdPartiesAvalilableNetworks network) override
    {
        calls.push_back("auth " + std::string(rawValue(network)) + " " + redirectUrl + "://" + domain);
    }
    void completeAuthentication(const std::string&, const RouteShareLib::ThirdPartiesNetworksUser&,
                                RouteShareLib::ThirdPartiesAvalilableNetworks) override
    {}
    void getStatus(const RouteShareLib::ThirdPartiesNetworksUser&,
                   RouteShareLib::ThirdPartiesAvalilableNetworks network) override
    {
        calls.push_back("status " + std::string(rawValue(network)));
    }
    void deauthenticate(const RouteShareLib::ThirdPartiesNetworksUser&,
                        RouteShareLib::ThirdPartiesAvalilableNetworks network) override
    {
        calls.push_back("remove " + std::string(rawValue(network)));
    }
};

TEST(ThridPartiesServiceTest, EachNetworkKeepsItsOwnFlag)
{
    using Network = RouteShareLib::ThirdPartiesAvalilableNetworks;
    auto manager = std::make_shared<ScriptedManager>();
    std::vector<bool> analytics;
    auto service = ThridPartiesService::create({nullptr, manager, [&](bool strava) { analytics.push_back(strava); }},
                                               RouteShareLib::ThirdPartiesNetworksUser("token", "ABC"));
    // Creating the service is enough to send the first status question, so it is loading before
    // any answer.
    EXPECT_TRUE(service->isLoading.get());
    EXPECT_FALSE(service->isConnected.get());
    // One question at a time: GARMIN is asked once STRAVA is answered.
    EXPECT_EQ(manager->calls, std::vector<std::string>{"status STRAVA"});
    // The answer does not name its network, so it can only belong to the one asked last. Two open
    // questions could not be told apart.
    service->onNetworkStatus(false);
    EXPECT_EQ(manager->calls.back(), "status GARMIN");
    EXPECT_TRUE(service->isLoading.get());
    service->onNetworkStatus(true);
    EXPECT_FALSE(service->isLoading.get());
    // GARMIN alone does not turn the general flag on; it has to be asked for by network.
    EXPECT_FALSE(service->isConnected.get());
    EXPECT_FALSE(service->isConnectedTo(Network::STRAVA));
    EXPECT_TRUE(service->isConnectedTo(Network::GARMIN));

    // Toggling a connected network asks for its removal. The empty first argument is a
    // presentation context, which removal does not use here.
    service->toggleConnection({}, Network::GARMIN);
    EXPECT_EQ(manager->calls.back(), "remove GARMIN");
    service->onNetworkDisconnected(Network::GARMIN);
    EXPECT_EQ(analytics, std::vector<bool>{false});
    // A status answer of false follows the disconnection before the GARMIN flag is checked.
    service->onNetworkStatus(false);
    EXPECT_FALSE(service->isConnectedTo(Network::GARMIN));

    RouteShareLib::ThridPartiesNetworksManagerError failure;
    failure.description = "The network refused";
    // An error must end the loading state and carry its description into the alert.
    service->onNetworkConnectError(failure);
    EXPECT_FALSE(service->isLoading.get());
    ASSERT_TRUE(service->alert.get().has_value());
    EXPECT_EQ(service->alert.get()->description, "The network refused");
    EXPECT_EQ(ThridPartiesService::alertTitle.key, "strava_link_failed_title");

    service->tearDown();
    // An answer that comes after the teardown must not set a flag.
    service->onNetworkStatus(true);
    EXPECT_FALSE(service->isConnectedTo(Network::GARMIN));
    // The test still holds the service here, so the delegate is let go by the teardown and not by
    // destruction.
    EXPECT_TRUE(manager->delegate.expired());
}

} // namespace
} // namespace VexloDomain
