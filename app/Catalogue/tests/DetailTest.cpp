/*
 * Exercises a class's detail screen from opening to the hand-over to the class player, with its
 * refreshes, failures, device question, instructor's other classes and pictures. SetUp fills the
 * store from the local service and picks the first class; a test then builds a view model on that
 * store, usually inside a screen model, and acts on it. A refresh travels to the service, its
 * outcome into the shared registry `states` and its document into the store, where the screen sees
 * it. Time is virtual, so delays are checked by advancing the scheduler, and network answers by
 * pumping until a condition holds.
 */
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>

#include "Catalogue/DetailMediaItemViewModel.h"
#include "CatalogueScreenModel.h"
#include "ClassPictureItem.h"
#include "ClassPictures.h"
#include "Components/ClassPlayer.h"
#include "Components/Sheet.h"
#include "DetailScreenModel.h"
#include "Devices/SemaphoreService.h"
#include "Dispatch/DispatchQueue.h"
#include "Domain/DownloadPhoto.h"
#include "Domain/InstructorService.h"
#include "Domain/MediaApiPagination.h"
#include "Domain/MediaItemService.h"
#include "Domain/PaginationService.h"
#include "TestSupport/LocalService.h"
#include "TestSupport/TemporaryFolder.h"
#include "UseCases/GetDetailMediaItem.h"
#include "UseCases/InstructorUseCases.h"
#include "UseCases/ManagerStates.h"
#include "VexloContainer/InfoBlock.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/LiveFetchResults.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloDezedozApi/DezedozClient.h"
#include "VexloDezedozApi/MediaItemApiProviderImpl.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/URLSession.h"
#include "support/Announcements.h"
#include "support/CatalogueServices.h"
#include "support/FixedAuthentication.h"
#include "support/PngPicture.h"
#include "support/PumpUntil.h"
#include "support/StoreFixture.h"
#include "support/SubjectSemaphoreDelegate.h"

namespace VexloCatalogue {
namespace {

using TestSupport::LocalService;
using VexloContainer::MediaItem;
using VexloDomain::testing::FixedAuthentication;
using VexloDomain::testing::pumpUntil;

/// The class detail over the real paginator, store, use cases and start gate, against the local
/// service's fixture catalogue; the main queue runs on virtual time.
class DetailTest : public ::testing::Test {
protected:
    // A failed assertion in here ends the preparation, and the test body is then not run, so tests
    // can rely on `picked` being set.
    void SetUp() override
    {
        service().clearFaults();
        authentication->signIn(service());
        // The catalogue's first page and the instructors, stored as the catalogue would.
        auto paging = std::make_shared<VexloDomain::PaginationService>(
            std::make_shared<VexloDomain::MediaApiPagination>(client, authentication, Dispatch::DispatchQueue::main()),
            Dispatch::DispatchQueue::main());
        // This paginator serves the preparation alone: started on the store, reset to load from
        // the first page, and cancelled once that page is in. The view models get paginators of
        // their own.
        paging->start(store.main);
        paging->pagination()->reset();
        const auto all = store.main->liveFetch(MediaItem::allItemsIndexOrder());
        // Waits for the download to end as well as for the 20 classes, so that the cancel below
        // does not cut off a page still on its way.
        ASSERT_TRUE(pumpUntil(store, [&] { return all->results().size() >= 20 && !paging->isDownloading.get(); }));
        paging->cancel();
        // The instructors must be stored before a test asks a view model for the instructor of its
        // class, which is looked up in the store.
        instructors->fetchAllInstructors();
        ASSERT_TRUE(pumpUntil(store, [&] {
            return store.main->fetch(VexloContainer::FetchRequest<VexloContainer::Instructor>{}).value().size() > 0;
        }));
        // The first class in index order. Tests that need a different one take classes[1] of the
        // same order.
        picked = all->results().front();
        // Done last, so that the requests made while preparing are not taken for a test's own.
        service().clearRecorded();
    }

    static LocalService& service() { return LocalService::shared(); }

    // Builds a view model for `pick` with its own media service and paginator but with the
    // fixture's store and registry. Two details made in one test therefore see each other's stored
    // classes and reports, which the failure tests depend on. The result refers back to the
    // fixture and must not outlive it.
    std::shared_ptr<DetailMediaItemViewModel> makeViewModel(VexloComponents::MediaItemAndAnalytics pick)
    {
        auto media = std::make_shared<VexloDomain::MediaItemService>(
            VexloDomain::MediaItemService::Dependencies{nullptr, nullptr, nullptr, store.main, store.main});
        auto pagination = std::make_shared<VexloDomain::PaginationService>(
            std::make_shared<VexloDomain::MediaApiPagination>(client, authentication, Dispatch::DispatchQueue::main()),
            Dispatch::DispatchQueue::main());
        return DetailMediaItemViewModel::make(
            std::move(pick),
            {media, pagination, store.main,
             [this] {
                 // Each call of this factory makes a new use case, and they all report into the
                 // one `states` under the same reference.
                 return std::make_shared<VexloUseCases::GetDetailMediaItemImpl>(
                     std::make_shared<const VexloDezedozApi::MediaItemApiProviderImpl>(*http), states, store.main,
                     Dispatch::DispatchQueue::main());
             },
             std::make_shared<VexloUseCases::GetInstructorUseCaseImpl>(store.main), nullptr},
            Dispatch::DispatchQueue::main());
    }

    /// Paths (and the instructor filter of class-list requests) received since the last clear.
    std::vector<std::string> requests()
    {
        // One line per request, in the order received: the path, then the two query items of
        // interest in the query's own order, such as "/classes instructorUuids=<uuid> page=1".
        // Other items are left out, so they cannot disturb a comparison.
        std::vector<std::string> result;
        for (const auto& request : service().recorded()) {
            auto line = request.at("path").get<std::string>();
            for (const auto& item : request.at("query")) {
                if (item.at("name") == "instructorUuids" || item.at("name") == "page") {
                    line += " " + item.at("name").get<std::string>() + "=" + item.at("value").get<std::string>();
                }
            }
            result.push_back(std::move(line));
        }
        return result;
    }
    bool received(const std::string& line)
    {
        const auto all = requests();
        // The whole line must match, so a request for page 2 is not taken for one for page 1.
        return std::ranges::find(all, line) != all.end();
    }
    // Worked out from `picked` at each call, in lower case as the service's paths have it.
    std::string documentPath() const { return "/files/classes/" + picked->uuid().lowercasedString() + ".json"; }
    std::string instructorPage() const
    {
        // Has the form that requests() builds: the instructor before the page, one space between
        // the parts.
        return "/classes instructorUuids=" + picked->instructor().lowercasedString() + " page=1";
    }

    VexloContainer::testing::StoreFixture store;
    std::shared_ptr<FixedAuthentication> authentication = std::make_shared<FixedAuthentication>();
    // One session serves the API client, the instructor service and the picture downloads.
    std::shared_ptr<VexloHttpFetcher::URLSession> session = std::make_shared<VexloHttpFetcher::URLSession>();
    std::shared_ptr<const VexloHttpFetcher::Client> http = std::make_shared<const VexloHttpFetcher::Client>(session);
    std::shared_ptr<const VexloDezedozApi::DezedozClient> client =
        std::make_shared<const VexloDezedozApi::DezedozClient>(http);
    std::shared_ptr<VexloDomain::InstructorService> instructors = std::make_shared<VexloDomain::InstructorService>(
        VexloDomain::InstructorService::Dependencies{client, authentication, store.main, store.main, session},
        Dispatch::DispatchQueue::main());
    // The registry shared by the view models of a test. It outlives the single details, so a
    // failure reported by one that has been destroyed is still in it.
    VexloUseCases::ManagerStates states;
    std::shared_ptr<MediaItem> picked;
};

TEST_F(DetailTest, StartRefreshesTheClassAndLoadsTheInstructorsClassesHalfASecondLater)
{
    const auto model = makeViewModel({picked, {}});
    // Opened before the start, so it follows the classes as they are stored.
    const auto instructorClasses = store.main->liveFetch(model->makeFetchRequestOfInstructor());
    model->start();
    // Together with the next step this pins the delay: nothing after 499 ms, and the request once
    // the 500th has passed.
    store.scheduler.advance(std::chrono::milliseconds(499));
    EXPECT_FALSE(received(documentPath()));

    store.scheduler.advance(std::chrono::milliseconds(1));
    ASSERT_TRUE(pumpUntil(store, [&] { return received(documentPath()) && received(instructorPage()); }));
    // A received request only shows that the service was asked. The loaded state is awaited as
    // well, because the checks below read what the answer put into the store.
    ASSERT_TRUE(pumpUntil(store, [&] {
        const auto state = states.state(VexloUseCases::RegisterReferences::detailMediaItem);
        return state && state->kind == VexloUseCases::VexloDezedozStates::Kind::loadedModel;
    }));
    EXPECT_TRUE(picked->videoUrl().has_value());
    // Every class listed is the instructor's, the shown one among them.
    const auto listed = instructorClasses->results();
    // An empty list would satisfy this check too; finding `picked` in the list below rules that
    // out.
    EXPECT_TRUE(
        std::ranges::all_of(listed, [&](const auto& item) { return item->instructor() == picked->instructor(); }));
    EXPECT_NE(std::ranges::find(listed, picked), listed.end());
    ASSERT_NE(model->getInstructor(), nullptr);
    EXPECT_EQ(model->getInstructor()->uuid(), picked->instructor());
}

TEST_F(DetailTest, AfterCancelAStartRefreshesTheClassButLoadsNoPage)
{
    const auto model = makeViewModel({picked, {}});
    // Cancelled before the start, so the start finds the paging already given up, while the
    // refresh of the class still has to go out.
    model->cancel();
    model->start();
    store.scheduler.advance(std::chrono::milliseconds(500));
    ASSERT_TRUE(pumpUntil(store, [&] { return received(documentPath()); }));
    store.runMainLoop();
    // The class document's path starts with "/files", so only class-list requests match this
    // prefix.
    EXPECT_FALSE(std::ranges::any_of(requests(), [](const auto& line) { return line.starts_with("/classes"); }));
}

TEST(DetailMediaItemViewModel, ThePicksOwnPropertiesWinOverTheClassKeys)
{
    using VexloAnalytics::AnalyticsValue;
    const VexloAnalytics::AnalyticsProperties pick{{"CONTEXT", AnalyticsValue(std::string("CLASS_LIST"))},
                                                   {"CLASS_NAME", AnalyticsValue(std::string("kept"))}};
    const VexloAnalytics::AnalyticsProperties classKeys{{"CLASS_NAME", AnalyticsValue(std::string("Hill climb"))},
                                                        {"CLASS_ID", AnalyticsValue(std::string("abc"))}};
    // CLASS_NAME is in both maps and keeps the pick's "kept", not "Hill climb". CONTEXT and
    // CLASS_ID are each in one map and pass through, which gives 2 + 2 - 1 = 3 entries.
    const auto merged = DetailMediaItemViewModel::mergedProperties(pick, classKeys);
    EXPECT_EQ(merged.at("CLASS_NAME"), AnalyticsValue(std::string("kept")));
    EXPECT_EQ(merged.at("CLASS_ID"), AnalyticsValue(std::string("abc")));
    EXPECT_EQ(merged.at("CONTEXT"), AnalyticsValue(std::string("CLASS_LIST")));
    EXPECT_EQ(merged.size(), 3U);
}

TEST_F(DetailTest, AClassWhoseInstructorIsNotStoredHasNone)
{
    // A new random identifier matches no stored instructor, and no other class either, so the
    // request by instructor below can find `picked` alone.
    picked->setInstructor(Foundation::Uuid::random());
    const auto model = makeViewModel({picked, {}});
    EXPECT_EQ(model->getInstructor(), nullptr);
    const auto listed = store.main->fetch(model->makeFetchRequestOfInstructor()).value();
    ASSERT_EQ(listed.size(), 1U);
    EXPECT_EQ(listed.front(), picked);
}

/// The detail screen's start through the class player.
TEST_F(DetailTest, TheStartGoesThroughTheClassPlayer)
{
    // The first four flags are the situation, with the answer mattering only where the question is
    // asked. The last three are the outcome: the question, the screen shown next, and whether the
    // class reaches the player's hand-over.
    struct Case {
        const char* name;
        bool profileIncomplete;
        bool deviceConnected;
        bool answerStartAnyway;
        bool hasVideo;
        bool asks;
        std::optional<VexloComponents::Sheet> screen;
        bool plays;
    };
    // The order of the checks shows in the rows: an incomplete profile leads to the questionnaire
    // even with a device and a video, and a missing device leads to the question before the video
    // matters.
    const std::vector<Case> cases{
        {"incomplete profile: the questionnaire", true, true, false, true, false, VexloComponents::Sheet::parq, false},
        {"no device: the question, then start anyway", false, false, true, true, true, std::nullopt, true},
        {"no device: the question, then the devices", false, false, false, true, true,
         VexloComponents::Sheet::listDevices, false},
        {"a device and a video: the class plays", false, true, false, true, false, std::nullopt, true},
        {"no video yet: refreshed, the start waiting", false, true, false, false, false, std::nullopt, false},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // The same class serves all the rows, so its video address is set or removed each time.
        picked->setVideoUrl(testCase.hasVideo ? std::optional<std::string>(service().baseUrl() + "/media/v.mp4")
                                              : std::nullopt);
        // Declared before the player, whose hand-over callback appends to it by reference.
        std::vector<VexloComponents::MediaItemAndAnalytics> played;
        const auto player = std::make_shared<VexloComponents::ClassPlayer>(
            Dispatch::DispatchQueue::main(),
            VexloComponents::ClassPlayer::Rider{.isProfileIncomplete = [&] { return testCase.profileIncomplete; },
                                                .anyDeviceConnected = [&] { return testCase.deviceConnected; }},
            [&](const VexloComponents::MediaItemAndAnalytics& pick) { played.push_back(pick); });
        // Counted and not just flagged, so that a screen asking twice to be closed would show.
        // Declared before the screen, whose signal changes it.
        int closes = 0;
        DetailScreenModel screen(
            {makeViewModel({picked, {{"CONTEXT", VexloAnalytics::AnalyticsValue(std::string("CLASS_LIST"))}}}), player,
             store.main, nullptr, nullptr, nullptr},
            nullptr, Dispatch::DispatchQueue::main());
        QObject::connect(&screen, &DetailScreenModel::closeRequested, [&] { ++closes; });
        // Making the screen is not what is tested: the document request looked for at the end must
        // come from this row's start.
        service().clearRecorded();

        screen.startClass();
        // The player answers through the main queue, so neither the question nor the next screen
        // is looked for before this has run.
        store.runMainLoop();
        EXPECT_EQ(screen.askingDeviceNotConnected(), testCase.asks);
        if (testCase.asks) {
            // Answered on the alert: start without a device first, go to the devices second.
            auto* question = screen.deviceQuestion();
            // Stops here if a button is missing, because both are indexed next.
            ASSERT_EQ(question->buttons().size(), 2);
            // The titles are keys of the string table, not the texts a rider reads.
            EXPECT_EQ(question->buttons()[0].title, "detail_video_connection_device_alert_continue");
            EXPECT_EQ(question->buttons()[1].title, "detail_video_connection_device_alert_move_to_connection");
            EXPECT_TRUE(question->showAlertClose());
            // Button 0 starts without a device and button 1 goes to the device list. Either answer
            // must take the alert down, as checked below.
            question->tap(testCase.answerStartAnyway ? 0 : 1);
            store.runMainLoop();
            EXPECT_FALSE(screen.askingDeviceNotConnected());
            EXPECT_FALSE(question->showAlertClose());
        }
        EXPECT_EQ(screen.shownScreen(), testCase.screen);
        // The last row is allowed to start but has no video, so its screen stays open and waits
        // for the document.
        EXPECT_EQ(closes, testCase.plays ? 1 : 0);
        // The class is handed over a second after the screen closed.
        store.scheduler.advance(std::chrono::milliseconds(999));
        // Checked one millisecond before the second is over, so a hand-over that came early would
        // fail even in the rows that do play.
        EXPECT_TRUE(played.empty());
        store.scheduler.advance(std::chrono::milliseconds(1));
        ASSERT_EQ(played.size(), testCase.plays ? 1U : 0U);
        if (testCase.plays) {
            EXPECT_EQ(played.front().selected, picked);
            // The context given with the pick must come through the screen and the player
            // unchanged.
            EXPECT_EQ(played.front().analytics.at("CONTEXT"),
                      VexloAnalytics::AnalyticsValue(std::string("CLASS_LIST")));
        }
        if (!testCase.hasVideo) {
            EXPECT_TRUE(pumpUntil(store, [&] { return received(documentPath()); }));
        }
        // Called in the rows without a sheet as well, where it must simply leave none shown.
        screen.sheetClosed();
        EXPECT_FALSE(screen.shownScreen().has_value());
    }
}

/// A start the class player allowed while the class's document (with its video address) has not come
/// yet is neither dropped nor silent: the start button is busy until the document is stored, and
/// then the class goes; a refresh that fails ends the wait with its failure shown. Mend: the start
/// was dropped, to be pressed again once the document was there, with no word meanwhile.
TEST_F(DetailTest, AStartWaitsForTheClassDocumentAndGoesOnceItIsStored)
{
    struct Case {
        const char* name;
        bool documentFails;
    };
    for (const auto& testCase :
         {Case{"the document comes: the class goes", false}, Case{"the document fails: the failure is shown", true}}) {
        SCOPED_TRACE(testCase.name);
        // The two cases share the service, so each begins without the other's fault.
        service().clearFaults();
        if (testCase.documentFails) {
            service().addFault({{"path", documentPath()}, {"status", 503}});
        }
        // Needed in the second case too: the document stored by the first has given the class its
        // video address, and with one there would be nothing to wait for.
        picked->setVideoUrl(std::nullopt);
        std::vector<VexloComponents::MediaItemAndAnalytics> played;
        const auto player = std::make_shared<VexloComponents::ClassPlayer>(
            Dispatch::DispatchQueue::main(),
            VexloComponents::ClassPlayer::Rider{.isProfileIncomplete = [] { return false; },
                                                .anyDeviceConnected = [] { return true; }},
            [&](const VexloComponents::MediaItemAndAnalytics& pick) { played.push_back(pick); });
        int closes = 0;
        DetailScreenModel screen({makeViewModel({picked, {}}), player, store.main, nullptr, nullptr, nullptr}, nullptr,
                                 Dispatch::DispatchQueue::main());
        QObject::connect(&screen, &DetailScreenModel::closeRequested, [&] { ++closes; });
        int pendingChanges = 0;
        QObject::connect(&screen, &DetailScreenModel::startPendingChanged, [&] { ++pendingChanges; });

        screen.startClass();
        // Read before the queue has run: the button must be busy as soon as it is pressed.
        EXPECT_TRUE(screen.startPending());
        EXPECT_EQ(closes, 0);
        ASSERT_TRUE(pumpUntil(store, [&] { return !screen.startPending(); }));
        // One change when the wait begins and one when it ends. A third would mean that the button
        // flickered in between.
        EXPECT_EQ(pendingChanges, 2);
        if (testCase.documentFails) {
            EXPECT_FALSE(screen.failure().isEmpty());
            EXPECT_EQ(closes, 0);
            // Lets the full delay pass, since a class wrongly handed over would only arrive after
            // it.
            store.scheduler.advance(DetailScreenModel::startDelay);
            EXPECT_TRUE(played.empty());
            continue;
        }
        EXPECT_TRUE(picked->videoUrl().has_value());
        // By now the document is stored and the screen has asked to close. The hand-over itself
        // follows after the delay, so `played` is checked only once the scheduler has advanced.
        EXPECT_EQ(closes, 1);
        store.scheduler.advance(DetailScreenModel::startDelay);
        ASSERT_EQ(played.size(), 1U);
        EXPECT_EQ(played.front().selected, picked);
    }
    service().clearFaults();
}

/// The program's one registry holds one entry for every class detail, kept for the session, and
/// every screen's report announces all of it. A start waiting for its class's document follows
/// that refresh alone: a failure an earlier refresh left there, another class's failure, the
/// dashboard's loading or an upload's outcome reported meanwhile neither ends it nor shows a
/// text, nor does the detail's own newer refresh failing first; it goes once its document lands,
/// or ends with its own failure. Mend: any report while it waited ended it with the slot's old
/// failure, and the class never started.
TEST_F(DetailTest, AWaitingStartFollowsItsOwnRefreshWhateverElseTheRegistryHears)
{
    using VexloUseCases::RegisterReferences;
    using VexloUseCases::VexloDezedozStates;
    const auto classes = store.main->fetch(MediaItem::allItemsIndexOrder()).value();
    ASSERT_GE(classes.size(), 3U);
    // `picked` is the first class of this same order, so the second is a different one.
    const auto other = classes[1];
    // Does for a given class what documentPath() does for `picked`.
    const auto pathOf = [](const std::shared_ptr<MediaItem>& item) {
        return "/files/classes/" + item->uuid().lowercasedString() + ".json";
    };
    // The player keeps a reference to `played`, so the vector has to outlive it. Its rider has a
    // complete profile and a device, so nothing but the missing video holds up the start.
    const auto makePlayer = [](std::vector<VexloComponents::MediaItemAndAnalytics>& played) {
        return std::make_shared<VexloComponents::ClassPlayer>(
            Dispatch::DispatchQueue::main(),
            VexloComponents::ClassPlayer::Rider{.isProfileIncomplete = [] { return false; },
                                                .anyDeviceConnected = [] { return true; }},
            [&played](const VexloComponents::MediaItemAndAnalytics& pick) { played.push_back(pick); });
    };
    const auto detailOf = [&](const std::shared_ptr<MediaItem>& item,
                              std::shared_ptr<VexloComponents::ClassPlayer> player) {
        return std::make_unique<DetailScreenModel>(DetailScreenModel::Dependencies{makeViewModel({item, {}}),
                                                                                   std::move(player), store.main,
                                                                                   nullptr, nullptr, nullptr},
                                                   nullptr, Dispatch::DispatchQueue::main());
    };
    /// A detail's refresh of `item` refused by the service: its failure is left in the registry.
    const auto refusedRefreshOf = [&](const std::shared_ptr<MediaItem>& item) {
        // Used up by this one refresh, so it does not refuse a later request for the same class.
        service().addFault({{"path", pathOf(item)}, {"status", 503}, {"times", 1}});
        // Lives only inside this helper. What stays behind is its report in the registry, the
        // situation the next detail is opened in.
        const auto detail = detailOf(item, nullptr);
        // Asked for directly, without the half-second delay that a start has.
        detail->viewModel().getDetailMediaItem();
        ASSERT_TRUE(pumpUntil(store, [&] { return !detail->failure().isEmpty(); }));
        const auto left = states.state(RegisterReferences::detailMediaItem);
        // Confirms that the old failure really is there; without it the case would prove nothing.
        // An assertion failing inside this lambda leaves the lambda, not the test.
        ASSERT_TRUE(left && left->kind == VexloDezedozStates::Kind::failure);
    };
    // Concerns the dashboard's entry, yet a detail following the registry hears of it too.
    const auto dashboardLoading = [&] { states.update(VexloDezedozStates::loading(RegisterReferences::dashboard)); };

    // `before` may be empty and is tested before it is called, while `meanwhile` is called
    // unconditionally, so each row has to give one.
    struct Case {
        const char* name;
        /// Before the detail is made.
        std::function<void()> before;
        /// What reports while the start waits.
        std::function<void()> meanwhile;
        bool documentRefused;
        /// What the detail says while the start waits: its own newer refresh's failure.
        bool failureMeanwhile = false;
    };
    // Outlives the screens, whose players append to it.
    std::vector<VexloComponents::MediaItemAndAnalytics> played;
    // Declared outside the loop so that the lambda below, written before the rows, can act on the
    // screen of the row being run.
    std::unique_ptr<DetailScreenModel> screen;
    /// The detail's own newer refresh of the class, refused at once, while the start's is late.
    const auto newerRefreshRefused = [&] {
        // Goes to the same path as the start's own request but without a delay, so this failure
        // can show while the other answer is still awaited.
        service().addFault({{"path", documentPath()}, {"status", 503}, {"times", 1}});
        screen->viewModel().getDetailMediaItem();
        ASSERT_TRUE(pumpUntil(store, [&] { return !screen->failure().isEmpty(); }));
    };
    const std::vector<Case> cases{
        {"a failure an earlier refresh of the class left", [&] { refusedRefreshOf(picked); }, dashboardLoading, false},
        {"another class's refresh refused", nullptr, [&] { refusedRefreshOf(other); }, false},
        {"the dashboard loading", nullptr, dashboardLoading, false},
        {"an upload's outcome", nullptr,
         [&] {
             // Two reports about unrelated elements, a failure and a finished upload, each under a
             // reference that is not the class detail's.
             auto failed = VexloDezedozStates::failure(RegisterReferences::inGame, {"The upload was refused."});
             failed.element = Foundation::Uuid::random();
             states.update(failed);
             states.update(VexloDezedozStates::withElement(VexloDezedozStates::Kind::uploaded,
                                                           RegisterReferences::history, Foundation::Uuid::random()));
         },
         false},
        {"its own refresh refused, late", [&] { refusedRefreshOf(other); }, dashboardLoading, true},
        {"its own refresh refused after a newer one of the class", nullptr, newerRefreshRefused, true, true},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        service().clearFaults();
        // Empties the registry, so that each row begins with only the reports its own `before`
        // leaves.
        states.removeAll();
        picked->setVideoUrl(std::nullopt);
        if (testCase.before) {
            testCase.before();
        }
        // The class's document answers the start late (and refused, where the case says).
        nlohmann::json late{{"path", documentPath()}, {"delayMs", 1500}, {"times", 1}};
        // Without a status the fault only delays the answer, and the document still arrives. With
        // one, the request is refused after the same 1500 ms.
        if (testCase.documentRefused) {
            late["status"] = 503;
        }
        // Added after `before` has run: in the first row that step refreshes the same class, and
        // it would otherwise meet this fault meant for the start.
        service().addFault(late);
        played.clear();
        screen = detailOf(picked, makePlayer(played));
        int closes = 0;
        QObject::connect(screen.get(), &DetailScreenModel::closeRequested, [&] { ++closes; });
        // In the first row the registry already holds a failure of this very class, left by an
        // earlier detail. Belonging to the same class is not enough for it to be shown.
        EXPECT_TRUE(screen->failure().isEmpty()) << "a new detail shows no other refresh's failure";

        screen->startClass();
        // Stops the row if the start did not have to wait, as `meanwhile` would then have nothing
        // to disturb.
        ASSERT_TRUE(screen->startPending());
        testCase.meanwhile();
        // Delivers the reports just made, so that the checks below see the screen after it has
        // heard them.
        store.runMainLoop();
        EXPECT_TRUE(screen->startPending()) << "no other report is this start's answer";
        // Only the last row shows a text during the wait. There the failure is the detail's own,
        // and even so the start goes on waiting.
        EXPECT_EQ(screen->failure().isEmpty(), !testCase.failureMeanwhile);
        EXPECT_EQ(closes, 0);

        ASSERT_TRUE(pumpUntil(store, [&] { return !screen->startPending(); }));
        // Passes the delay before the outcomes part, so that a refused start which was handed over
        // all the same would be seen in `played`.
        store.scheduler.advance(DetailScreenModel::startDelay);
        if (testCase.documentRefused) {
            // The service's status has to appear in the text shown, which ties it to a refused
            // request and not to one of the reports made meanwhile.
            EXPECT_NE(screen->failure().toStdString().find("503"), std::string::npos)
                << screen->failure().toStdString();
            EXPECT_EQ(closes, 0);
            EXPECT_TRUE(played.empty());
            continue;
        }
        EXPECT_TRUE(picked->videoUrl().has_value()) << "the document landed";
        EXPECT_TRUE(screen->failure().isEmpty());
        EXPECT_EQ(closes, 1);
        ASSERT_EQ(played.size(), 1U) << "the start the rider pressed went";
        EXPECT_EQ(played.front().selected, picked);
    }
    service().clearFaults();
}

/// A detail says the class could not be brought up to date only for its own class and its own
/// refresh: one opened after another class's refresh failed shows nothing while its own is late,
/// whatever the registry announces, and a refresh of the class shown before (still on its way
/// when another class of the instructor is chosen) says nothing about the class shown now.
TEST_F(DetailTest, ADetailShowsOnlyItsOwnClasssFailure)
{
    using VexloUseCases::RegisterReferences;
    using VexloUseCases::VexloDezedozStates;
    const auto classes = store.main->fetch(MediaItem::allItemsIndexOrder()).value();
    ASSERT_GE(classes.size(), 2U);
    // The second class of the order whose first is `picked`.
    const auto other = classes[1];
    const auto otherPath = "/files/classes/" + other->uuid().lowercasedString() + ".json";
    const auto detailOf = [&](const std::shared_ptr<MediaItem>& item) {
        return std::make_unique<DetailScreenModel>(
            DetailScreenModel::Dependencies{makeViewModel({item, {}}), nullptr, store.main, nullptr, nullptr, nullptr},
            nullptr, Dispatch::DispatchQueue::main());
    };

    // The other class's detail: its refresh refused, its own failure shown.
    service().addFault({{"path", otherPath}, {"status", 503}, {"times", 1}});
    auto first = detailOf(other);
    first->viewModel().getDetailMediaItem();
    ASSERT_TRUE(pumpUntil(store, [&] { return !first->failure().isEmpty(); }));
    // The detail goes, but its failure stays in the registry for the next one to come across.
    first.reset();

    // A new detail of another class, its refresh late; the registry announces meanwhile.
    service().addFault({{"path", documentPath()}, {"delayMs", 1000}, {"times", 1}});
    const auto screen = detailOf(picked);
    // The refresh comes half a second after appearing, so the 500 ms advanced below are what sends
    // it.
    screen->appear();
    EXPECT_TRUE(screen->failure().isEmpty());
    store.scheduler.advance(std::chrono::milliseconds(500));
    // An unrelated report, there to make the registry announce itself while it still holds the
    // other class's failure.
    states.update(VexloDezedozStates::loading(RegisterReferences::dashboard));
    store.runMainLoop();
    EXPECT_TRUE(screen->failure().isEmpty()) << "never the other class's failure";
    // The video address arrives with the document, so having it shows that the late answer was
    // stored and not merely requested.
    ASSERT_TRUE(pumpUntil(store, [&] { return received(documentPath()) && picked->videoUrl().has_value(); }));
    store.runMainLoop();
    EXPECT_TRUE(screen->failure().isEmpty());

    // The shown class's refresh refused late; another class chosen before it ends.
    service().addFault({{"path", documentPath()}, {"status", 503}, {"delayMs", 800}, {"times", 1}});
    // Gives both classes one instructor, so that the other class appears in the shown detail's
    // strip and can be chosen there.
    other->setInstructor(picked->instructor());
    other->setIndexOrder(-1);
    ASSERT_TRUE(store.main->save());
    store.runMainLoop();
    // Collects the serials of the refreshes that have ended. Declared before the subscription that
    // appends to it, so it is destroyed after it.
    std::vector<std::uint64_t> ended;
    auto outcomes = screen->viewModel().lastRefresh.publisher().sink(
        [&ended](const std::optional<DetailMediaItemViewModel::Refresh>& refresh) {
            // Empty as long as there is no ended refresh to tell of.
            if (refresh) {
                ended.push_back(refresh->serial);
            }
        });
    // Started by hand and refused after 800 ms, which leaves time to choose the other class while
    // it is still out.
    const auto refusedSerial = screen->viewModel().getDetailMediaItem();
    ASSERT_GT(refusedSerial, 0U);
    // The row is searched for by identity, so the test does not depend on where the strip places
    // the class.
    int row = -1;
    for (int index = 0; index < screen->otherClasses()->rowCount(); ++index) {
        if (screen->otherClasses()->item(index) == other) {
            row = index;
        }
    }
    ASSERT_GE(row, 0);
    // Choosing the class starts its own refresh, which takes the next serial.
    screen->selectOtherClass(row);
    // Waits for both refreshes, in whichever order they end: if the refused one has serial 2, then
    // for 2 and 3. Only after the refused one has ended does an empty failure text mean anything.
    ASSERT_TRUE(pumpUntil(store, [&] {
        return std::ranges::find(ended, refusedSerial) != ended.end() &&
               std::ranges::find(ended, refusedSerial + 1) != ended.end();
    }));
    store.runMainLoop();
    EXPECT_TRUE(screen->failure().isEmpty()) << "the class shown before failed, not this one";
    service().clearFaults();
}

/// The readiness button beside the start asks for the same device list as the no-device
/// question's second answer; its popup hides itself three seconds after it shows.
TEST_F(DetailTest, TheReadinessButtonAsksForTheDeviceList)
{
    // The hand-over is left empty, since no class is started here.
    const auto player = std::make_shared<VexloComponents::ClassPlayer>(
        Dispatch::DispatchQueue::main(),
        VexloComponents::ClassPlayer::Rider{.isProfileIncomplete = [] { return false; },
                                            .anyDeviceConnected = [] { return true; }},
        VexloComponents::ClassPlayer::HandOff{});
    const auto makeScreen = [&](std::shared_ptr<VexloDevices::SemaphoreService> semaphore) {
        return std::make_unique<DetailScreenModel>(DetailScreenModel::Dependencies{makeViewModel({picked, {}}), player,
                                                                                   store.main, nullptr, nullptr,
                                                                                   std::move(semaphore)},
                                                   nullptr, Dispatch::DispatchQueue::main());
    };
    EXPECT_EQ(makeScreen(nullptr)->readinessButton(), nullptr) << "no readiness service: no button";

    // Given a readiness service, the screen has the button; without one, as just checked, it has
    // none.
    const auto delegate = std::make_shared<VexloDevices::testing::SubjectSemaphoreDelegate>();
    const auto screen = makeScreen(VexloDevices::SemaphoreService::create(delegate));
    auto* button = screen->readinessButton();
    ASSERT_NE(button, nullptr);
    EXPECT_TRUE(button->isButton());
    EXPECT_EQ(button->style(), VexloComponents::PopupSemaphoreButtonModel::Style::leading);

    // The press reaches the screen through the main queue, hence the loop before each check.
    button->press();
    store.runMainLoop();
    EXPECT_EQ(screen->shownScreen(), VexloComponents::Sheet::listDevices);
    EXPECT_TRUE(button->navigateToDevice());
    // The button toggles: the first press asks for the device list and this one withdraws the
    // request.
    button->press();
    store.runMainLoop();
    EXPECT_FALSE(screen->shownScreen().has_value()) << "a second press takes the request back";
    button->press();
    store.runMainLoop();
    // Works in the other direction: the screen closes its sheet and the button's own flag must
    // follow. If it stayed raised, the next press would withdraw a request instead of making one.
    screen->sheetClosed();
    store.runMainLoop();
    EXPECT_FALSE(button->navigateToDevice()) << "closing the device list lowers the button's request";

    EXPECT_TRUE(button->isVisiblePopup());
    // The two steps bracket the moment of hiding: the popup is still there after three seconds and
    // gone after one more.
    store.scheduler.advance(std::chrono::seconds(3));
    EXPECT_TRUE(button->isVisiblePopup());
    store.scheduler.advance(std::chrono::seconds(1));
    EXPECT_FALSE(button->isVisiblePopup());
}

TEST_F(DetailTest, AnotherClassOfTheInstructorIsShownInPlace)
{
    auto other = MediaItem::create(store.main);
    other->setUuid(Foundation::Uuid::random());
    other->setInstructor(picked->instructor());
    // Below the index of the catalogue's classes, which puts this class first in the strip, where
    // the test picks row 0.
    other->setIndexOrder(-1);
    other->setTitle("Other class");
    DetailScreenModel screen({makeViewModel({picked, {}}), nullptr, store.main, nullptr, nullptr, nullptr}, nullptr,
                             Dispatch::DispatchQueue::main());
    store.runMainLoop();
    ASSERT_GE(screen.otherClasses()->rowCount(), 1);
    EXPECT_EQ(screen.otherClasses()->item(0), other);
    // Taken before the choice. One class leaves the strip and one joins it, so the count must be
    // the same afterwards.
    const auto shownBefore = screen.otherClasses()->rowCount();

    screen.selectOtherClass(0);
    store.runMainLoop();
    EXPECT_EQ(screen.title().toStdString(), "Other class");
    // The pick was made without analytics, so this context can only come from choosing in the
    // strip.
    EXPECT_EQ(screen.viewModel().mediaItemAndAnalytics.get().analytics.at("CONTEXT"),
              VexloAnalytics::AnalyticsValue(std::string("CAROUSEL_INSTRUCTOR")));
    // The strip now leaves the new class out and offers the one shown before.
    EXPECT_EQ(screen.otherClasses()->rowCount(), shownBefore);
    // Gathered over all the rows, because the place where the earlier class reappears is not
    // fixed.
    bool offersPrevious = false;
    for (int row = 0; row < screen.otherClasses()->rowCount(); ++row) {
        EXPECT_NE(screen.otherClasses()->item(row), other);
        offersPrevious = offersPrevious || screen.otherClasses()->item(row) == picked;
    }
    EXPECT_TRUE(offersPrevious);
}

// The class's texts are read again when its blocks arrive and when another class is shown: each
// announces its own change, and only when its own value changed.
TEST_F(DetailTest, EachTextOfTheClassIsAnnouncedOnlyWhenItChanged)
{
    // Starts without a description, so that the one set in the first step is a real change.
    picked->setDescriptionClass(std::nullopt);
    auto other = MediaItem::create(store.main);
    other->setUuid(Foundation::Uuid::random());
    other->setInstructor(picked->instructor());
    other->setIndexOrder(-1);
    // The same title on purpose: changing the class must then announce no title.
    other->setTitle(picked->title());
    ASSERT_TRUE(store.main->save());
    DetailScreenModel screen({makeViewModel({picked, {}}), nullptr, store.main, nullptr, nullptr, nullptr}, nullptr,
                             Dispatch::DispatchQueue::main());
    store.runMainLoop();
    ASSERT_GE(screen.otherClasses()->rowCount(), 1);
    ASSERT_EQ(screen.otherClasses()->item(0), other);

    using Counts = VexloComponents::testing::Announcements::Counts;
    // Attached after the screen has settled, so that the announcements of its first filling are
    // not counted.
    VexloComponents::testing::Announcements announced(
        &screen, {{"uuid", &DetailScreenModel::uuidChanged},
                  {"title", &DetailScreenModel::titleChanged},
                  {"descriptionText", &DetailScreenModel::descriptionTextChanged}});

    struct Step {
        const char* name;
        std::function<void()> act;
        Counts expected;
    };
    // The first step changes the description alone. The second changes the identifier and takes
    // the description away again, while the title stays equal, so no count for it is expected.
    const std::vector<Step> steps{
        {"the class document: its blocks and its description",
         [&] {
             picked->setDescriptionClass("Along the coast.");
             auto block = store.main->insertNewObject<VexloContainer::InfoBlock>();
             block->setStartSeconds(0);
             block->setEndSeconds(300);
             picked->addToBlocks(block);
             // Blocks and description are saved together, yet the description may be announced
             // only once.
             ASSERT_TRUE(store.main->save());
         },
         {{"descriptionText", 1}}},
        {"another class of the same title, without a description",
         [&] { screen.selectOtherClass(0); },
         {{"uuid", 1}, {"descriptionText", 1}}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        store.runMainLoop();
        // The expected counts are those of a single step: the description stands at 1 in both, not
        // at 2 in the second.
        EXPECT_EQ(announced.take(), step.expected);
    }
    EXPECT_EQ(screen.uuid().toStdString(), other->uuid().lowercasedString());
    EXPECT_TRUE(screen.descriptionText().isEmpty());
}

TEST_F(DetailTest, PicturesComeThroughTheLoaderAndOneThatFailsIsAskedForAgainByTheNextView)
{
    // The picture cache of this test only.
    TestSupport::TemporaryFolder cache;
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    // Counts the calls of the factory below, that is, how often a picture really had to be fetched
    // by a new loader.
    int loaders = 0;
    ClassPictures pictures(
        [&](const VexloContainer::Uuid& uuid) {
            ++loaders;
            return std::make_shared<VexloDomain::DownloadPhoto>(uuid, session, Dispatch::DispatchQueue::main());
        },
        store.main);
    const auto uuidText = [](const std::shared_ptr<MediaItem>& item) {
        return QString::fromStdString(item->uuid().lowercasedString());
    };

    ClassPictureItem shown;
    shown.setPictures(&pictures);
    shown.setUuid(uuidText(picked));
    ASSERT_TRUE(pumpUntil(store, [&] { return shown.loaded(); }));
    EXPECT_FALSE(pictures.image(ClassPictures::key(uuidText(picked), false)).isNull());
    // A second view of the same class finds it kept: no new loader.
    ClassPictureItem again;
    again.setPictures(&pictures);
    again.setUuid(uuidText(picked));
    // Checked without pumping: a picture that is kept is there as soon as the view names its
    // class.
    EXPECT_TRUE(again.loaded());
    EXPECT_EQ(loaders, 1);

    // A class whose picture is missing on the service keeps its placeholder.
    auto broken = MediaItem::create(store.main);
    // A class just made up, so the service has no picture at the address built from its
    // identifier.
    broken->setUuid(Foundation::Uuid::random());
    broken->setUrlThumbnailSmall(service().baseUrl() + "/media/classes/" + broken->uuid().lowercasedString() +
                                 "/thumbnail-small.png");
    const auto missing = "/media/classes/" + broken->uuid().lowercasedString() + "/thumbnail-small.png";
    {
        // The first view lives only in this block, so the next one asks with no other view of the
        // class left.
        ClassPictureItem first;
        first.setPictures(&pictures);
        first.setUuid(uuidText(broken));
        ASSERT_TRUE(pumpUntil(store, [&] { return received(missing); }));
        store.runMainLoop();
        EXPECT_FALSE(first.loaded());
    }
    // Without this the earlier request for the same picture would satisfy the wait below at once.
    service().clearRecorded();
    ClassPictureItem next;
    next.setPictures(&pictures);
    next.setUuid(uuidText(broken));
    ASSERT_TRUE(pumpUntil(store, [&] { return received(missing); }));
    // One loader for the picked class and two for the broken one: unlike a picture, a failure is
    // not kept.
    EXPECT_EQ(loaders, 3);
    EXPECT_FALSE(next.loaded());
    ::unsetenv("XDG_CACHE_HOME");
}

TEST_F(DetailTest, AHugeDownloadedPictureIsDecodedToTheSizeOfItsView)
{
    // A picture cache of its own, so that the second decoding can only use what this test has
    // downloaded. Declared first, it outlives the pictures and views that use it.
    TestSupport::TemporaryFolder cache;
    ::setenv("XDG_CACHE_HOME", cache.path().c_str(), 1);
    // A 5400 by 5400 picture on the service: a rider's avatar, named as a class's thumbnail.
    const auto png = testing::pngBytes(QSize(5400, 5400), Qt::darkCyan);
    // The picture is put on the service directly, not through the program's own client, because
    // here it is only test material.
    httplib::Client upload(service().baseUrl());
    const auto token = service().accessToken(TestSupport::kOtherRider, TestSupport::kOtherRiderPassword);
    const auto answer = upload.Put(std::string("/users/") + TestSupport::kOtherRider + "/avatars",
                                   {{"Authorization", "Bearer " + token}}, {{"avatar", png, "huge.png", "image/png"}});
    // A result without an answer means that the connection failed; it has to be ruled out before
    // the status is read.
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->status, 200) << answer->body;
    auto item = MediaItem::create(store.main);
    item->setUuid(Foundation::Uuid::random());
    // The address comes from the service's answer, so the class points at the picture just
    // uploaded.
    item->setUrlThumbnailSmall(nlohmann::json::parse(answer->body).at("avatarUrl").get<std::string>());
    ClassPictures pictures(
        [&](const VexloContainer::Uuid& uuid) {
            return std::make_shared<VexloDomain::DownloadPhoto>(uuid, session, Dispatch::DispatchQueue::main());
        },
        store.main);

    ClassPictureItem shown;
    // The size is set before the class, so the first decoding already knows the view it is for.
    shown.setSize(QSizeF(320, 180));
    shown.setPictures(&pictures);
    shown.setUuid(QString::fromStdString(item->uuid().lowercasedString()));
    ASSERT_TRUE(pumpUntil(store, [&] { return shown.loaded(); }));
    const QString key = ClassPictures::key(QString::fromStdString(item->uuid().lowercasedString()), false);
    // A square that fills 320 by 180 must be as wide as the view, hence 320 by 320, with the
    // excess height cropped when shown.
    EXPECT_EQ(pictures.image(key).size(), QSize(320, 320));
    // At four bytes a pixel that is 409 600 bytes, against 116 640 000 for the whole picture.
    EXPECT_LE(pictures.keptBytes(), qsizetype(320) * 320 * 4);

    // Shown larger, it is decoded again for its new size, from the picture cache.
    service().clearRecorded();
    shown.setSize(QSizeF(1280, 720));
    // The view counts as loaded already, with the smaller decoding, so the wait looks at the width
    // of the kept image instead.
    ASSERT_TRUE(pumpUntil(store, [&] { return pictures.image(key).width() == 1280; }));
    EXPECT_EQ(pictures.image(key).size(), QSize(1280, 1280));
    // No request at all since the list was cleared: the larger decoding came from the file kept on
    // disk.
    EXPECT_TRUE(requests().empty());
    ::unsetenv("XDG_CACHE_HOME");
}

TEST_F(DetailTest, APickedClassGoesToItsHostAndStaysPickedUntilItsDetailCloses)
{
    // The application object keeps referring to argc and argv, so they are variables declared
    // before it, and the array ends with a null pointer as usual.
    int argc = 1;
    char name[] = "CatalogueDetailTests";
    char* argv[] = {name, nullptr};
    const QCoreApplication application(argc, argv);
    auto media = std::make_shared<VexloDomain::MediaItemService>(
        VexloDomain::MediaItemService::Dependencies{nullptr, nullptr, nullptr, store.main, nullptr});
    auto paging = std::make_shared<VexloDomain::PaginationService>(
        std::make_shared<VexloDomain::MediaApiPagination>(client, authentication, Dispatch::DispatchQueue::main()),
        Dispatch::DispatchQueue::main());
    CatalogueScreenModel catalogue({media, paging, testing::makeFilters(), nullptr}, store.main, store.main);
    std::vector<VexloComponents::MediaItemAndAnalytics> presented;
    catalogue.setPresentPick([&](const VexloComponents::MediaItemAndAnalytics& pick) { presented.push_back(pick); });
    int selectionChanges = 0;
    QObject::connect(&catalogue, &CatalogueScreenModel::classSelectedChanged, [&] { ++selectionChanges; });
    catalogue.appear();
    // Two rows are needed, because the test picks both row 0 and row 1.
    ASSERT_TRUE(pumpUntil(store, [&] { return catalogue.classes()->rowCount() > 1; }));

    catalogue.select(0);
    ASSERT_EQ(presented.size(), 1U);
    EXPECT_EQ(presented[0].selected, catalogue.classes()->item(0));
    EXPECT_EQ(presented[0].analytics.at("CONTEXT"), VexloAnalytics::AnalyticsValue(std::string("CLASS_LIST")));
    EXPECT_TRUE(catalogue.classSelected()) << "the toolbar hides while the detail covers the catalogue";
    // While its detail covers the catalogue, another pick changes nothing.
    catalogue.select(1);
    // The second pick must not reach the host, and the selection stays with the first.
    EXPECT_EQ(presented.size(), 1U);
    EXPECT_EQ(catalogue.viewModel().mediaItemSelected.get(), catalogue.classes()->item(0));

    // The detail went (its Close, Escape, a start): the pick is empty, told once however often.
    catalogue.detailClosed();
    catalogue.detailClosed();
    EXPECT_FALSE(catalogue.classSelected());
    EXPECT_EQ(catalogue.viewModel().mediaItemSelected.get(), nullptr);
    // One change for the pick and one for the close. The pick made while covered and the repeated
    // close add none.
    EXPECT_EQ(selectionChanges, 2);
    // Once the detail has closed, the row that was refused before can be picked.
    catalogue.select(1);
    ASSERT_EQ(presented.size(), 2U);
    EXPECT_EQ(presented[1].selected, catalogue.classes()->item(1));
    catalogue.disappear();
}

TEST_F(DetailTest, AClassWithoutInstructorBlocksOrPictureStillShows)
{
    // Everything not set here stays unset: no blocks, no picture and no language. The random
    // instructor is not stored either.
    auto bare = MediaItem::create(store.main);
    bare->setUuid(Foundation::Uuid::random());
    bare->setInstructor(Foundation::Uuid::random());
    bare->setTitle("Bare class");
    // 5 400 000 ms are 5400 seconds or 90 minutes, which is read below as 90'00'' and not as an
    // hour and a half.
    bare->setDuration(5'400'000);
    bare->setLevel(7);
    DetailScreenModel screen({makeViewModel({bare, {}}), nullptr, store.main, nullptr, nullptr, nullptr}, nullptr,
                             Dispatch::DispatchQueue::main());
    screen.appear();
    store.runMainLoop();
    EXPECT_EQ(screen.title().toStdString(), "Bare class");
    // The hours count in the minutes; a level outside 0 to 3 reads as easy; no language is unknown.
    const auto* header = screen.header();
    EXPECT_EQ(header->durationText().toStdString(), "90'00''");
    EXPECT_EQ(header->levelKey().toStdString(), "LEVEL.EASY");
    EXPECT_EQ(header->languageName().toStdString(), "Unknown");
    EXPECT_FALSE(header->instructorKnown());
    EXPECT_TRUE(header->cadenceZones().isEmpty());
    // No other class has this random instructor, so the strip is empty.
    EXPECT_EQ(screen.otherClasses()->rowCount(), 0);
    screen.disappear();
}

} // namespace
} // namespace VexloCatalogue
