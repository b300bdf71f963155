/*
 * Drives the rider's history from its view models down to a store in a file and a local HTTP
 * service. A test signs in, saves rides in the main context, takes view models or screens from the
 * session's containers and shows them. It then pumps the fixture until the list, the store or the
 * state registry reaches the expected point, and reads the service's record of requests to see
 * what was sent. The service is shared between tests, so faults are cleared at sign-in and the
 * record is cleared before requests are counted.
 */
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

#include <QCoreApplication>

#include "Containers/ActivityContainer.h"
#include "Containers/AppContext.h"
#include "Containers/HistoryContainer.h"
#include "Containers/HistoryScreenContainer.h"
#include "Containers/UseCaseLayer.h"
#include "DetailActivityScreenModel.h"
#include "Domain/PaginationService.h"
#include "Foundation/Uuid.h"
#include "History/DetailActivityViewModel.h"
#include "History/HistoryViewModel.h"
#include "History/LastActivitiesViewModel.h"
#include "HistoryScreenModel.h"
#include "TestSupport/LocalService.h"
#include "TestSupport/TemporaryFolder.h"
#include "UseCases/ActivityUseCasesContainer.h"
#include "UseCases/ManagerStates.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloContainer/Sample.h"
#include "VexloContainer/User.h"
#include "support/ContextFixture.h"
#include "support/RecordingRideHost.h"

namespace VexloContainers {
namespace {

using namespace std::chrono_literals;
using testing::ContextFixture;
using VexloContainer::Activity;
using VexloContainer::Date;

// Stored rides are matched to the signed-in rider by this value, so it has to be the identifier
// the service uses for `TestSupport::kRider`.
constexpr const char* kRiderUuid = "4d88bcec-8ec9-5460-b148-4797504b0703";
constexpr const char* kOtherRiderUuid = "fe34e8f2-cfab-59fa-b3eb-4c42b1657003";
// Rides carry this as a plain value; `storedRide` attaches no class record to it.
constexpr const char* kClassUuid = "03f59550-c8b4-5335-8602-7c670cfd80a2";

VexloContainer::Uuid storeUuid(const std::string& text)
{
    // Carries the same bytes from one identifier type to the other. The text has to be a
    // well-formed identifier, as the parse result is dereferenced directly.
    return VexloContainer::Uuid(Foundation::Uuid::parse(text)->bytes());
}

/// The history as the rider's container makes it for the program: over a store in an SQLite file,
/// the program's use-case layer and the local service's training service, signed in as one of its
/// riders.
class HistoryContainerTest : public ::testing::Test {
protected:
    static TestSupport::LocalService& service() { return TestSupport::LocalService::shared(); }

    // Runs while `fixture` is being constructed, so it must not touch `m_accessToken` or
    // `container`, which do not exist yet at that point.
    ContextFixture::Options options()
    {
        ContextFixture::Options options;
        options.storeDirectory = m_folder.path() / "store";
        options.inMemoryStore = false;
        options.useCases = std::make_shared<UseCaseLayer>();
        return options;
    }

    /// Signs in as `username`, whose identifier at the service is `uuid`.
    void signIn(const std::string& username, const std::string& password, const std::string& uuid)
    {
        // A fault left over from an earlier test could otherwise hit the token request below.
        service().clearFaults();
        (void)fixture.defaults->set("k_BASE_URL", service().baseUrl());
        const auto tokens = service().tokenAnswer(username, password);
        // Kept for the requests the tests send to the service themselves, beside those of the
        // session.
        m_accessToken = tokens.at("access_token").get<std::string>();
        fixture.signIn(m_accessToken, tokens.at("refresh_token").get<std::string>());
        auto rider = fixture.rider(username);
        // The identifier is set and saved before the container is made, so whatever the session
        // builds from this rider starts with the service's identifier.
        rider->setUuid(storeUuid(uuid));
        ASSERT_TRUE(fixture.context->mainObjectContext()->save().has_value());
        container = fixture.context->createAppContainerIfNeeded(rider);
        ASSERT_NE(container, nullptr);
    }

    /// A ten-second ride of `rider` saved in the store; uploaded when `url` is given.
    std::shared_ptr<Activity> storedRide(const std::string& rider, std::int64_t startSecond,
                                         std::optional<std::string> url = std::nullopt)
    {
        const auto context = fixture.context->mainObjectContext();
        auto activity = Activity::create(context);
        activity->setUserUUID(storeUuid(rider));
        activity->setActivityUuid(VexloContainer::Uuid(Foundation::Uuid::random().bytes()));
        activity->setClassUUID(storeUuid(kClassUuid));
        activity->setNameClass("Local Ride");
        activity->setClassMode("POWER");
        activity->setClassType("NORMAL");
        // The class's own length, twenty minutes in milliseconds; the ride below covers only its
        // first ten seconds.
        activity->setClassDurationMiliseconds(1'200'000);
        activity->setStartTime1970(Date(std::chrono::seconds(startSecond)));
        activity->setEndTime1970(Date(std::chrono::seconds(startSecond + 10)));
        activity->setActivityDuration(10'000);
        activity->setSampleTimeMiliseconds(1000);
        // The address is what makes a ride count as uploaded; without one, the query for rides not
        // uploaded finds it.
        activity->setActivityUrl(std::move(url));
        // Ten samples at 0, 1000 and so on up to 9000 ms, in step with the sample time of 1000 ms
        // and the duration of 10,000 ms set above.
        for (std::int64_t second = 0; second < 10; ++second) {
            auto sample = VexloContainer::Sample::create(context);
            sample->setTimeMiliseconds(second * 1000);
            sample->setPower(150);
            activity->addToSamples(sample);
        }
        // An EXPECT, because GoogleTest's ASSERT macros return without a value and cannot be used
        // in a function that returns one.
        EXPECT_TRUE(context->save().has_value());
        return activity;
    }

    /// "/users/<name>", the name as one path segment.
    static std::string usersPath(std::string username)
    {
        if (const auto at = username.find('@'); at != std::string::npos) {
            username.replace(at, 1, "%40");
        }
        return "/users/" + username;
    }

    /// Puts `count` short activities of the signed-in rider at the service, an hour apart from
    /// `firstSecond` backwards.
    void uploadToService(const std::string& username, const std::string& rider, int count, std::int64_t firstSecond)
    {
        httplib::Client client(service().baseUrl());
        const httplib::Headers headers{{"Authorization", "Bearer " + m_accessToken}};
        // With a `count` of zero or less nothing is sent, so a caller may pass a difference.
        for (int i = 0; i < count; ++i) {
            // Milliseconds, as the service's documents use. With a `firstSecond` of 1,800,000,000,
            // ride 1 starts at 1,799,996,400,000, an hour before ride 0.
            const auto start = (firstSecond - std::int64_t{i} * 3600) * 1000;
            const nlohmann::json document{
                {"userUuid", rider},        {"classUuid", kClassUuid},
                {"classDuration", 1200000}, {"uploadTime", start + 1'300'000},
                {"startTime", start},       {"className", "Service Ride " + std::to_string(i)}};
            const httplib::MultipartFormDataItems parts{
                {"activity", document.dump(), "activity.json", "application/json"}};
            const auto reply = client.Post(usersPath(username) + "/activities", headers, parts);
            // A failed ASSERT leaves only this helper; the calling test runs on and then misses
            // the activities it waits for.
            ASSERT_TRUE(reply);
            ASSERT_EQ(reply->status, 201) << reply->body;
        }
    }

    /// The history list's page requests the service recorded, as their "page" values.
    static std::vector<std::string> pagesAsked()
    {
        std::vector<std::string> pages;
        for (const auto& request : service().recorded()) {
            // Uploads go to the same path with POST, so the method has to be checked as well as
            // the end of the path.
            if (request["method"] != "GET" || !request["path"].get<std::string>().ends_with("/activities")) {
                continue;
            }
            for (const auto& item : request["query"]) {
                // A request without a page value adds nothing to the result.
                if (item["name"] == "page") {
                    pages.push_back(item["value"].get<std::string>());
                }
            }
        }
        return pages;
    }

    // Tells uploads from deletions by how the path ends: a deletion's path also lies below
    // "/activities" but ends in "/bulk-delete", so it is not counted as an upload.
    static std::size_t requests(const std::string& method, const std::string& pathEnd)
    {
        std::size_t count = 0;
        for (const auto& request : service().recorded()) {
            if (request["method"] == method && request["path"].get<std::string>().ends_with(pathEnd)) {
                ++count;
            }
        }
        return count;
    }

    static std::vector<std::string> names(const VexloHistory::HistoryViewModel& viewModel)
    {
        std::vector<std::string> out;
        for (const auto& row : viewModel.activities.get()) {
            out.push_back(row.cell.title);
        }
        return out;
    }

    /// The ride a row names (read on the main thread, the main context's).
    static VexloDomain::RideIdentity rideOf(const std::shared_ptr<Activity>& activity)
    {
        return VexloDomain::RideIdentity::of(*activity);
    }

    // QCoreApplication keeps referring to the argument count and array it is given, so these three
    // members have to be declared before the application and so outlive it.
    int m_argc = 1;
    char m_name[24] = "HistoryContainerTest";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_application{m_argc, m_argv};
    // Has to stay above `fixture`: `options()` reads this folder's path while `fixture` is
    // constructed, and the reverse order of destruction lets go of the store before the folder
    // that holds it.
    TestSupport::TemporaryFolder m_folder{"vexlo-history-container"};
    ContextFixture fixture{options()};
    std::string m_accessToken;
    // Declared after `fixture`, so the test's hold on the session's container ends before the
    // context it came from is destroyed.
    std::shared_ptr<AppContainer> container;
};

/// Opening the history asks the training service for its first page, and the rider's activities
/// it holds are stored and listed with the rider's own stored rides, newest first; another
/// rider's rides are not listed. The session keeps its paging for the next history screen until
/// its reset.
TEST_F(HistoryContainerTest, OpeningPagesTheServicesActivitiesInBesideTheStoredRides)
{
    signIn(TestSupport::kRider, TestSupport::kRiderPassword, kRiderUuid);
    // The page the history is about to ask for, read directly, gives the number and the order to
    // expect.
    const auto atService =
        service().getJson(usersPath(TestSupport::kRider) + "/activities?page=1&pageSize=50", m_accessToken);
    const auto serviceCount = atService["activities"].size();
    // At least one, because the order check below reads the service's first entry.
    ASSERT_GT(serviceCount, 0U);
    // Newer than anything the service holds, and not uploaded.
    storedRide(kRiderUuid, 1'900'000'000);
    // It starts 100 seconds after the rider's own ride, so if it were listed it would take the
    // front place and raise the count by one.
    storedRide(kOtherRiderUuid, 1'900'000'100);
    // The direct read above asked for page 1 too; it must not be counted among the list's own
    // requests.
    service().clearRecorded();

    const auto viewModel = container->getHistoryContainer()->getHistoryViewModel();
    viewModel->onAppear();
    ASSERT_TRUE(fixture.runUntil([&] { return viewModel->activities.get().size() == serviceCount + 1; }))
        << viewModel->activities.get().size() << " listed";

    const auto listed = names(*viewModel);
    EXPECT_EQ(listed.front(), "Local Ride") << "the stored ride is the newest";
    EXPECT_EQ(listed[1], atService["activities"][0]["className"].get<std::string>())
        << "then the service's, newest first";
    EXPECT_TRUE(std::ranges::is_sorted(viewModel->activities.get(), std::ranges::greater{},
                                       [](const auto& row) { return row.ride.startTime1970; }));
    EXPECT_EQ(pagesAsked(), std::vector<std::string>{"1"}) << "the first page is asked for once";
    EXPECT_TRUE(std::filesystem::exists(m_folder.path() / "store")) << "the store is a file on disk";

    const auto history = container->getHistoryContainer();
    ASSERT_NE(history->historyPagination(), nullptr);
    EXPECT_EQ(container->getHistoryContainer(), history) << "one history container, one paging for the session";
    viewModel->onDisappear();

    container->resetContainers();
    EXPECT_EQ(container->getHistoryContainer(), nullptr) << "none after the session's reset";
}

/// A row far enough down the list asks for the next page, which the service answers with the
/// older activities; the list then holds them all.
TEST_F(HistoryContainerTest, ARowFarDownTheListBringsTheNextPage)
{
    signIn(TestSupport::kOtherRider, TestSupport::kOtherRiderPassword, kOtherRiderUuid);
    const auto before =
        service().getJson(usersPath(TestSupport::kOtherRider) + "/activities", m_accessToken)["total"].get<int>();
    // Fills the rider's activities up to 60 instead of adding a fixed number: with 4 already
    // there, 56 are sent. Sixty make one full page of 50 and a second one of 10. If the service
    // held more than 60, nothing would be sent and the expected count of 60 would not hold.
    uploadToService(TestSupport::kOtherRider, kOtherRiderUuid, 60 - before, 1'800'000'000);
    service().clearRecorded();

    const auto viewModel = container->getHistoryContainer()->getHistoryViewModel();
    viewModel->onAppear();
    ASSERT_TRUE(fixture.runUntil([&] { return viewModel->activities.get().size() == 50; }))
        << viewModel->activities.get().size() << " listed after the first page";

    struct Case {
        const char* name;
        std::size_t row;
        std::size_t listed;
        std::vector<std::string> pages;
    };
    // The rows run in this order on one view model and the record is not cleared between them, so
    // the second row's pages include the first page's request.
    const std::vector<Case> cases{
        {"a row within the first page asks for nothing", 44, 50, {"1"}},
        {"the first row past 45 asks for page 2", 46, 60, {"1", "2"}},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        viewModel->loadMoreIfNeeded(row.row);
        // For the first row the count is already 50 before the call, so only the comparison of
        // pages below can reveal an unwanted request.
        EXPECT_TRUE(fixture.runUntil([&] { return viewModel->activities.get().size() == row.listed; }))
            << viewModel->activities.get().size() << " listed";
        auto pages = pagesAsked();
        // Folds neighbouring repeats, so asking for the same page twice in a row is accepted: "1",
        // "1", "2" becomes "1", "2". A "1" that came after the "2" would stay and fail the
        // comparison.
        pages.erase(std::ranges::unique(pages).begin(), pages.end());
        EXPECT_EQ(pages, row.pages);
    }
    EXPECT_EQ(viewModel->page(), 2);
    viewModel->onDisappear();
}

/// The container's history uploads and deletes through the session's use cases: the service
/// records both, the uploaded ride gets its address, and a deleted ride's start joins the
/// program's list of deleted activities.
TEST_F(HistoryContainerTest, UploadAndDeletionReachTheService)
{
    signIn(TestSupport::kRider, TestSupport::kRiderPassword, kRiderUuid);
    const auto ride = storedRide(kRiderUuid, 1'900'100'000);
    const auto viewModel = container->getHistoryContainer()->getHistoryViewModel();
    viewModel->onAppear();
    ASSERT_TRUE(fixture.runUntil([&] { return !viewModel->activities.get().empty(); }));
    service().clearRecorded();

    // A failed count reads as 99, which is neither the 1 nor the 0 expected below, so an error in
    // the store cannot pass as an answer.
    const auto notUploaded = [this] {
        return fixture.context->mainObjectContext()
            ->count(Activity::activitiesNotUploaded(storeUuid(kRiderUuid)))
            .value_or(99);
    };
    ASSERT_EQ(notUploaded(), 1U);
    viewModel->upload(rideOf(ride));
    ASSERT_TRUE(fixture.runUntil([&] { return notUploaded() == 0U; })) << "the upload gives the ride its address";
    EXPECT_EQ(requests("POST", "/activities"), 1U);

    // Edit mode is entered before anything is selected, and `deleteSelected` leaves it again, as
    // the next check shows.
    viewModel->setEdit(true);
    viewModel->toggleSelection(rideOf(ride));
    viewModel->deleteSelected();
    EXPECT_FALSE(viewModel->isEdit.get());
    EXPECT_TRUE(std::ranges::none_of(viewModel->activities.get(), [&](const auto& shown) {
        return shown.ride == rideOf(ride);
    })) << "the deleted ride leaves the list at once";
    // Deleted rides are remembered by their start time and not by identifier, so rides stored in
    // one test need distinct starts.
    EXPECT_NE(std::ranges::find(fixture.context->deletedActivities, ride->startTime1970()),
              fixture.context->deletedActivities.end());
    // The row goes at once but the request follows later, so this has to be a wait and not a plain
    // check.
    EXPECT_TRUE(fixture.runUntil([&] { return requests("POST", "/bulk-delete") == 1; }));
    viewModel->onDisappear();
}

/// Opening a ride that was never uploaded starts its upload from the history, and the detail
/// that appears joins it instead of sending the ride a second time: the service receives one
/// request, and its outcome (the ride's address, or the failure with the upload button) is
/// shown on the detail. The history's own report of the upload ends too.
TEST_F(HistoryContainerTest, OpeningARideNotUploadedSendsItOnceAndItsDetailShowsTheOutcome)
{
    using Kind = VexloUseCases::VexloDezedozStates::Kind;
    struct Case {
        const char* name;
        // The fields that make the service misbehave; path and method are added in the loop. None
        // means a normal answer.
        std::optional<nlohmann::json> fault;
        bool uploaded;
    };
    const std::vector<Case> cases{
        {"accepted", std::nullopt, true},
        {"refused with 503", nlohmann::json{{"status", 503}}, false},
        {"cut off before its body", nlohmann::json{{"drop", true}}, false},
    };
    signIn(TestSupport::kRider, TestSupport::kRiderPassword, kRiderUuid);
    std::int64_t start = 1'900'300'000;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.name);
        // Each case gets a ride of its own, an hour after the previous one; the first starts at
        // 1,900,303,600.
        const auto ride = storedRide(kRiderUuid, start += 3600);
        if (row.fault) {
            // The fault names the path with a plain `@`, unlike `usersPath`, which encodes it for
            // a request. No `times` is given, so the fault is cleared explicitly before the retry.
            auto fault = *row.fault;
            fault["path"] = std::string("/users/") + TestSupport::kRider + "/activities";
            fault["method"] = "POST";
            service().addFault(fault);
        }
        service().clearRecorded();
        auto& history = *container->getHistoryScreenContainer();
        const auto list = container->getHistoryContainer()->getHistoryViewModel();
        list->onAppear();

        // `open` returns what the detail is built from, so the list's upload has been started
        // before the detail exists.
        const auto detail = history.getDetailActivityScreen(list->open(rideOf(ride)));
        detail->appear();
        const auto& states = container->managerStates();
        // Each screen has its own entry in the registry, and one upload has to end both. An entry
        // that was never set counts as not ended.
        const auto ended = [&](VexloUseCases::RegisterReferences screen) {
            const auto state = states.state(screen);
            return state && (state->kind == Kind::uploaded || state->kind == Kind::failure);
        };
        ASSERT_TRUE(fixture.runUntil([&] {
            return ended(VexloUseCases::RegisterReferences::detailActivity) &&
                   ended(VexloUseCases::RegisterReferences::history);
        })) << "the outcome reaches the detail and the history";
        // One more turn after both outcomes, so that work still queued, a second request included,
        // has run before the counts and properties are read.
        fixture.run();
        EXPECT_EQ(requests("POST", "/activities"), 1U) << "one request for the ride";
        EXPECT_EQ(ride->activityUrl().has_value(), row.uploaded);
        EXPECT_EQ(detail->property("showsUpload").toBool(), !row.uploaded);
        EXPECT_TRUE(detail->property("uploadEnabled").toBool());
        EXPECT_EQ(detail->property("failureKey").toString().toStdString(),
                  row.uploaded ? "" : "activity_upload_failed");
        // The entry can be dereferenced because the wait above ended only once it was present.
        EXPECT_EQ(states.state(VexloUseCases::RegisterReferences::history)->kind,
                  row.uploaded ? Kind::uploaded : Kind::failure);

        if (!row.uploaded) {
            // The upload button tries again, with the same activity identifier.
            service().clearFaults();
            service().clearRecorded();
            detail->upload();
            ASSERT_TRUE(fixture.runUntil([&] { return ride->activityUrl().has_value(); }));
            EXPECT_EQ(requests("POST", "/activities"), 1U);
        }
        list->onDisappear();
    }
}

/// What is true of one ride: the history lists it, the store holds it, with its address.
struct RideTruth {
    // Whether the current view model lists a ride with the same start time.
    bool shown;
    // Whether a fresh fetch of the rider's rides finds it.
    bool stored;
    // True only together with `stored`: a ride missing from the store reads as having no address,
    // which is why a deleted ride is false in all three fields.
    bool hasAddress;
    friend bool operator==(const RideTruth&, const RideTruth&) = default;
};

/// The history's pieces of work side by side, as the rider starts them while the service delays
/// or refuses some answers: each deletion, upload and open is told its own outcome. Every row
/// checks the message the history shows, what the store holds, what the service received and
/// that trying again works.
TEST_F(HistoryContainerTest, WorkSideBySideKeepsEveryOutcome)
{
    using Kind = VexloUseCases::VexloDezedozStates::Kind;
    using Ride = RideTruth;
    using Rides = std::map<std::string, std::shared_ptr<Activity>>;
    struct Row {
        const char* name;
        /// The row's rides by name, uploaded (the service holds them) or not.
        std::map<std::string, bool> uploaded;
        // Sets the faults and starts the work. It may wait until a request has been received, to
        // fix the order, but leaves waiting for the outcomes to the loop.
        std::function<void(Rides&)> act;
        // The key of the failure message expected after `act`; empty when no deletion may be
        // reported as failed.
        const char* message;
        std::map<std::string, Ride> after;
        // Requests received during `act` and its outcome; the record is cleared again before a
        // retry.
        std::size_t uploads;
        std::size_t deletions;
        /// None: nothing is left to try again.
        std::function<void(Rides&)> retry;
        // Names only the rides the retry acts on; the row's other rides are not checked a second
        // time.
        std::map<std::string, Ride> afterRetry;
    };
    signIn(TestSupport::kRider, TestSupport::kRiderPassword, kRiderUuid);
    const std::string uploadPath = std::string("/users/") + TestSupport::kRider + "/activities";
    const std::string deletePath = uploadPath + "/bulk-delete";
    // Makes a fault for a single POST: a delay, a refusal, or both when both are given. As each is
    // used once, two faults on the same path go to two successive requests, which is how row E
    // delays its first deletion and refuses its second.
    const auto fault = [](const std::string& path, int delayMs, std::optional<int> status) {
        nlohmann::json fault{{"path", path}, {"method", "POST"}, {"times", 1}};
        if (delayMs > 0) {
            fault["delayMs"] = delayMs;
        }
        if (status) {
            fault["status"] = *status;
        }
        service().addFault(fault);
    };
    // The helpers and rows capture this pointer by reference, because the loop sets a new view
    // model for each row and the last row replaces it in the middle of its own work.
    std::shared_ptr<VexloHistory::HistoryViewModel> viewModel;
    // Deletes all the given rides with one `deleteSelected`, so a row that removes two rides
    // together still expects a single request.
    const auto remove = [&](const std::vector<std::shared_ptr<Activity>>& rides) {
        viewModel->setEdit(true);
        for (const auto& ride : rides) {
            viewModel->toggleSelection(rideOf(ride));
        }
        viewModel->deleteSelected();
    };
    const Ride gone{false, false, false};
    const Ride keptUploaded{true, true, true};
    const Ride keptNotUploaded{true, true, false};
    // The same values as `keptUploaded`; the separate name says that the address arrived during
    // the row.
    const Ride uploadedNow{true, true, true};
    const std::vector<Row> rows{
        {"A: a deletion refused after another ride was opened is told and shows its ride again",
         {{"deleted", true}, {"opened", true}},
         [&](Rides& rides) {
             // The delay of 800 ms keeps the refusal back until the other ride has been opened.
             fault(deletePath, 800, 500);
             remove({rides["deleted"]});
             (void)viewModel->open(rideOf(rides["opened"]));
         },
         "history_failure",
         {{"deleted", keptUploaded}, {"opened", keptUploaded}},
         0,
         1,
         [&](Rides& rides) { remove({rides["deleted"]}); },
         {{"deleted", gone}}},
        {"B: two uploads, the second answered first: both are stored with their address",
         {{"first", false}, {"second", false}},
         [&](Rides& rides) {
             fault(uploadPath, 1500, std::nullopt);
             viewModel->upload(rideOf(rides["first"]));
             // The first request holds the delay: the second is answered first.
             ASSERT_TRUE(fixture.runUntil([&] { return requests("POST", "/activities") == 1; }));
             viewModel->upload(rideOf(rides["second"]));
         },
         "",
         {{"first", uploadedNow}, {"second", uploadedNow}},
         2,
         0,
         {},
         {}},
        {"D: an upload refused while a deletion runs is no failed deletion, and it can be sent again",
         {{"sent", false}, {"deleted", true}},
         [&](Rides& rides) {
             // The upload is refused without delay while the deletion is held for 800 ms, so the
             // failure arrives with the deletion still under way. The empty message shows that it
             // is not taken for the deletion's own.
             fault(uploadPath, 0, 500);
             fault(deletePath, 800, std::nullopt);
             viewModel->upload(rideOf(rides["sent"]));
             remove({rides["deleted"]});
         },
         "",
         {{"sent", keptNotUploaded}, {"deleted", gone}},
         1,
         1,
         [&](Rides& rides) { viewModel->upload(rideOf(rides["sent"])); },
         {{"sent", uploadedNow}}},
        {"E: of two deletions the second is refused first: the first goes, the second shows again",
         {{"first", true}, {"second", true}},
         [&](Rides& rides) {
             fault(deletePath, 1500, std::nullopt);
             fault(deletePath, 0, 500);
             remove({rides["first"]});
             // The first request holds the delay, the second the refusal.
             ASSERT_TRUE(fixture.runUntil([&] { return requests("POST", "/bulk-delete") == 1; }));
             remove({rides["second"]});
         },
         "history_failure",
         {{"first", gone}, {"second", keptUploaded}},
         0,
         2,
         [&](Rides& rides) { remove({rides["second"]}); },
         {{"second", gone}}},
        {"a refused deletion keeps the uploaded ride and says so; the ride only on this computer goes",
         {{"uploaded", true}, {"local", false}},
         [&](Rides& rides) {
             // One refused request names both rides. The local one is gone all the same and only
             // the uploaded one is kept, so the message is the one about uploaded rides and not
             // the general `history_failure`.
             fault(deletePath, 0, 503);
             remove({rides["uploaded"], rides["local"]});
         },
         "history_failure_uploaded",
         {{"uploaded", keptUploaded}, {"local", gone}},
         0,
         1,
         [&](Rides& rides) { remove({rides["uploaded"]}); },
         {{"uploaded", gone}}},
        {"a refused deletion of a ride only on this computer tells nothing untrue: it is gone",
         {{"local", false}},
         [&](Rides& rides) {
             // The service is told of a deletion even for a ride it never received: one request is
             // expected, and its refusal neither brings the ride back nor shows a message.
             fault(deletePath, 0, 503);
             remove({rides["local"]});
         },
         "",
         {{"local", gone}},
         0,
         1,
         {},
         {}},
        {"an upload cut by leaving the screen runs to its end",
         {{"sent", false}},
         [&](Rides& rides) {
             fault(uploadPath, 800, std::nullopt);
             viewModel->upload(rideOf(rides["sent"]));
             viewModel->onDisappear();
             // Gives up the view model that started the upload while the answer is still held
             // back. The new one below has to be in place before this function returns, since
             // `settled` and `truth` read through the same pointer.
             viewModel.reset();
             ASSERT_TRUE(fixture.runUntil([&] { return requests("POST", "/activities") == 1; }));
             viewModel = container->getHistoryContainer()->getHistoryViewModel();
             viewModel->onAppear();
         },
         "",
         {{"sent", uploadedNow}},
         1,
         0,
         {},
         {}},
    };
    const auto rider = storeUuid(kRiderUuid);
    // Judges a ride by what the list shows and what a new fetch returns, not by the object the
    // test holds, which outlives its deletion. The start time is the key for both, so it has to be
    // unique among the rider's rides.
    const auto truth = [&](const std::shared_ptr<Activity>& ride) {
        const auto start = ride->startTime1970();
        const auto shown = std::ranges::any_of(viewModel->activities.get(),
                                               [&](const auto& listed) { return listed.ride.startTime1970 == start; });
        auto stored = fixture.context->mainObjectContext()->fetch(Activity::defaultFetchRequest(rider));
        EXPECT_TRUE(stored.has_value());
        // The check above has already reported a failed fetch; an empty list then lets the rest
        // run and reads as "not stored".
        const auto list = stored.value_or(std::vector<std::shared_ptr<Activity>>{});
        const auto found = std::ranges::find(list, start, &Activity::startTime1970);
        const bool inStore = found != list.end();
        // `inStore` comes first because `found` may be the end iterator, which must not be
        // dereferenced.
        return Ride{shown, inStore, inStore && (*found)->activityUrl().has_value()};
    };
    // Takes both the view model's own count of work and the history's registry entry, so neither a
    // deletion still running nor a download still reported there is missed. No entry at all counts
    // as settled.
    const auto settled = [&] {
        const auto history = container->managerStates().state(VexloUseCases::RegisterReferences::history);
        return viewModel->workUnderWay() == 0 &&
               (!history || (history->kind != Kind::loading && history->kind != Kind::downloading));
    };
    // Compares field by field, so a failure names the ride and the fact that differs, and then
    // turns the failure kind into its message key for comparison.
    const auto holds = [&](Rides& rides, const std::map<std::string, Ride>& expected, const char* message) {
        for (const auto& [name, ride] : expected) {
            SCOPED_TRACE(name);
            const auto now = truth(rides[name]);
            EXPECT_EQ(now.shown, ride.shown);
            EXPECT_EQ(now.stored, ride.stored);
            EXPECT_EQ(now.hasAddress, ride.hasAddress);
        }
        const char* told = "";
        // Written without a default, so compilers that check switches can point out a kind added
        // later; until it is handled here, it would read as no message.
        switch (viewModel->deletionFailed.get()) {
        case VexloHistory::DeletionFailure::none:
            break;
        case VexloHistory::DeletionFailure::rides:
            told = "history_failure";
            break;
        case VexloHistory::DeletionFailure::uploadedRides:
            told = "history_failure_uploaded";
            break;
        case VexloHistory::DeletionFailure::ride:
            told = "history_failure_one";
            break;
        }
        EXPECT_EQ(std::string(told), std::string(message));
    };
    // The quiet counterpart of `holds`: a mismatch just returns false, so it can be asked again on
    // each turn of a wait.
    const auto matches = [&](Rides& rides, const std::map<std::string, Ride>& expected) {
        return std::ranges::all_of(expected,
                                   [&](const auto& entry) { return truth(rides[entry.first]) == entry.second; });
    };

    std::int64_t start = 1'900'500'000;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Rides rides;
        for (const auto& [name, uploaded] : row.uploaded) {
            const auto uuid = Foundation::Uuid::random().lowercasedString();
            rides[name] = storedRide(
                kRiderUuid, start += 3600,
                uploaded ? std::optional(service().baseUrl() + "/files/activities/" + uuid + ".json") : std::nullopt);
            if (uploaded) {
                rides[name]->setUploadTime1970(Date(std::chrono::seconds(start + 60)));
            }
        }
        // `storedRide` has saved already, but the upload times were set after that.
        ASSERT_TRUE(fixture.context->mainObjectContext()->save().has_value());
        viewModel = container->getHistoryContainer()->getHistoryViewModel();
        viewModel->onAppear();
        // The work starts only once the rides are listed; otherwise a ride that never appeared
        // could pass for one that was removed.
        ASSERT_TRUE(fixture.runUntil(
            [&] { return std::ranges::all_of(rides, [&](const auto& entry) { return truth(entry.second).shown; }); }));
        service().clearRecorded();

        row.act(rides);
        ASSERT_TRUE(fixture.runUntil(settled));
        // Work can end slightly before the list and the store show its result, so the expected
        // picture is awaited separately. `holds` then reports in detail whatever is still
        // different.
        EXPECT_TRUE(fixture.runUntil([&] { return matches(rides, row.after); }));
        holds(rides, row.after, row.message);
        EXPECT_EQ(requests("POST", "/activities"), row.uploads) << "uploads the service received";
        EXPECT_EQ(requests("POST", "/bulk-delete"), row.deletions) << "deletions the service received";

        if (row.retry) {
            SCOPED_TRACE("tried again");
            service().clearFaults();
            service().clearRecorded();
            row.retry(rides);
            ASSERT_TRUE(fixture.runUntil(settled));
            EXPECT_TRUE(fixture.runUntil([&] { return matches(rides, row.afterRetry); }));
            // The empty message also shows that a retry that succeeds takes back the failure
            // reported before it.
            holds(rides, row.afterRetry, "");
            // A retry is either one upload or one deletion, so the two counts are added and one
            // request is expected in total.
            EXPECT_EQ(requests("POST", "/activities") + requests("POST", "/bulk-delete"), 1U)
                << "one request for the retry";
        }
        // A fault that no request used up would otherwise strike in the next row.
        service().clearFaults();
        viewModel->onDisappear();
        viewModel.reset();
    }
}

/// Opening from the history an uploaded ride whose class is not stored downloads the ride's
/// document: its outcome reaches the registry (it leaves `loading`), and the class is stored.
TEST_F(HistoryContainerTest, OpeningARideWhoseClassIsMissingDownloadsItToItsOutcome)
{
    using Kind = VexloUseCases::VexloDezedozStates::Kind;
    signIn(TestSupport::kRider, TestSupport::kRiderPassword, kRiderUuid);
    const auto viewModel = container->getHistoryContainer()->getHistoryViewModel();
    viewModel->onAppear();
    ASSERT_TRUE(fixture.runUntil([&] { return !viewModel->activities.get().empty(); }));
    // The row carries only the ride's identity; `find` looks up the stored record for it in the
    // given context.
    const auto paged = viewModel->activities.get().front().ride.find(*fixture.context->mainObjectContext());
    ASSERT_NE(paged, nullptr);
    ASSERT_TRUE(paged->activityUrl().has_value());
    ASSERT_EQ(paged->mediaItem(), nullptr) << "a paged ride comes without its class";
    // The address ends in a fresh random identifier, so the service has no document there and the
    // download has to fail.
    const auto missing = storedRide(kRiderUuid, 1'900'900'000,
                                    service().baseUrl() + "/files/activities/" +
                                        Foundation::Uuid::random().lowercasedString() + ".json");
    missing->setUploadTime1970(Date(std::chrono::seconds(1'900'900'100)));
    ASSERT_TRUE(fixture.context->mainObjectContext()->save().has_value());

    struct Case {
        const char* name;
        std::shared_ptr<Activity> ride;
        Kind outcome;
    };
    const std::vector<Case> cases{{"served: the ride and its class are stored", paged, Kind::loadedModel},
                                  {"no such document: the failure", missing, Kind::failure}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        (void)viewModel->open(rideOf(c.ride));
        // Read anew on each turn. The second case may begin with the first one's `loadedModel`
        // still in the registry, so the wait asks for the exact outcome and not just for any
        // finished state.
        const auto state = [&] { return container->managerStates().state(VexloUseCases::RegisterReferences::history); };
        EXPECT_TRUE(fixture.runUntil([&] { return state() && state()->kind == c.outcome; }))
            << "the registry holds " << static_cast<int>(state() ? state()->kind : Kind::empty);
    }
    // A separate wait, as the registry's outcome alone does not prove that the class has reached
    // this record.
    EXPECT_TRUE(fixture.runUntil([&] { return paged->mediaItem() != nullptr; })) << "the class came with the document";
    viewModel->onDisappear();
}

/// The start-up's removal of uploaded rides runs while the history and the dashboard are shown:
/// their rows stay, each naming its ride by identity, and a ride never uploaded is stored after
/// the removal. Every action on a kept row or card acts on its own ride: the service is named
/// that ride, the detail opens it from the service's document, and no other record (the ride
/// stored after the removal above all) is touched.
TEST_F(HistoryContainerTest, AKeptRowActsOnItsOwnRide)
{
    enum class Action { deleteRow, deleteRefused, upload, openRow, openCard, rideAgain, deleteFromDetailRefused };
    struct Case {
        const char* name;
        Action action;
    };
    const std::vector<Case> cases{
        {"a kept row deleted: the service is named its ride", Action::deleteRow},
        {"a kept row's deletion refused: told, and the row shows again", Action::deleteRefused},
        {"a kept row's upload: nothing to send, nothing else sent", Action::upload},
        {"a kept row opened: its figures from the service's document", Action::openRow},
        {"a kept card opened: its figures from the service's document", Action::openCard},
        {"a kept card's class ridden again", Action::rideAgain},
        {"a kept card's deletion from its detail refused: told on the dashboard", Action::deleteFromDetailRefused},
    };
    signIn(TestSupport::kRider, TestSupport::kRiderPassword, kRiderUuid);
    const auto rider = storeUuid(kRiderUuid);
    const auto main = fixture.context->mainObjectContext();
    // With the questionnaire answered, riding again goes straight to the question about the device
    // and does not stop at the questionnaire.
    testing::answerQuestionnaire(*container->user());
    ASSERT_TRUE(main->save().has_value());
    const auto host = std::make_shared<testing::RecordingRideHost>();
    container->setRideHost(host);
    const auto useCases = [this] { return container->getUseCasesContainer()->getActivityUseCases(); };
    // A failed count reads as 99, so an error cannot pass for the empty store awaited after the
    // removal.
    const auto storedUploaded = [&] { return main->count(Activity::activitiesUploaded(rider)).value_or(99); };
    const auto atService = [&] {
        std::vector<std::string> uuids;
        const auto page =
            service().getJson(usersPath(TestSupport::kRider) + "/activities?page=1&pageSize=50", m_accessToken);
        for (const auto& entry : page["activities"]) {
            uuids.push_back(entry["activityUuid"].get<std::string>());
        }
        // Sorted, so that two readings can be compared whatever order the service lists them in.
        std::ranges::sort(uuids);
        return uuids;
    };
    const auto lower = [](const VexloDomain::RideIdentity& ride) {
        // The ride must have an activity identifier, as it is dereferenced here. Lower case
        // matches the folded names from the requests and the entries read from the service.
        return Foundation::Uuid(ride.activityUuid->bytes()).lowercasedString();
    };
    std::int64_t start = 1'901'000'000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        service().clearFaults();
        const auto history = container->getHistoryContainer()->getHistoryViewModel();
        // Built directly on the same contexts, use cases and list of deleted activities that the
        // session uses, so a change in the store reaches both this view model and the history.
        const auto dashboard =
            VexloHistory::LastActivitiesViewModel::make({.userId = rider,
                                                         .mainContext = main,
                                                         .backgroundContext = fixture.context->backgroundContext(),
                                                         .getActivityUseCases = useCases,
                                                         .deletedActivities = &fixture.context->deletedActivities},
                                                        fixture.scheduler);
        history->onAppear();
        dashboard->onAppear();
        // Needs at least three uploaded rides in the store, so the service must still hold that
        // many after `deleteRow`, the first case, has taken one away.
        ASSERT_TRUE(fixture.runUntil([&] { return storedUploaded() > 2 && !dashboard->activities.get().empty(); }));
        fixture.run();

        auto removal =
            useCases()->getRemoveActivitiesUpdatedUseCase()->execute(VexloUseCases::RegisterReferences::dashboard);
        ASSERT_TRUE(fixture.runUntil([&] { return storedUploaded() == 0; })) << "the start-up's removal ran";
        const auto later = storedRide(kRiderUuid, start += 3600);
        const auto laterRide = rideOf(later);
        // The list has to have taken up the new ride before a row is picked, so the kept row is
        // chosen from a list that has changed since the removal.
        ASSERT_TRUE(fixture.runUntil([&] {
            return std::ranges::any_of(history->activities.get(),
                                       [&](const auto& row) { return row.ride == laterRide; });
        }));
        const auto keptRow =
            std::ranges::find_if(history->activities.get(), [](const auto& row) { return row.ride.isUploaded(); });
        ASSERT_NE(keptRow, history->activities.get().end()) << "the history keeps the removed rides' rows";
        ASSERT_FALSE(dashboard->activities.get().empty()) << "the dashboard keeps its cards";
        const bool fromCard = c.action == Action::openCard || c.action == Action::rideAgain ||
                              c.action == Action::deleteFromDetailRefused;
        // Copies the identity. The iterator and the card belong to lists that the actions below
        // change, so neither may be used after this point.
        const auto kept = fromCard ? dashboard->activities.get().front().ride : keptRow->ride;
        ASSERT_EQ(kept.find(*main), nullptr) << "the store no longer holds the kept ride";
        // Read before the record is cleared, so this request is not mixed with those of the
        // action.
        const auto before = atService();
        service().clearRecorded();

        std::unique_ptr<VexloHistory::DetailActivityScreenModel> detail;
        const auto open = [&](const VexloComponents::ActivityAndAnalytics& pick) {
            detail = container->getHistoryScreenContainer()->getDetailActivityScreen(pick);
            // A failed ASSERT leaves only this lambda, not the test; that is why the later steps
            // check `detail` again before using it.
            ASSERT_NE(detail, nullptr);
            detail->appear();
            EXPECT_TRUE(fixture.runUntil([&] {
                return detail->property("hasClass").toBool() && !detail->property("startText").toString().isEmpty();
            })) << "the detail shows the kept ride once its document has arrived";
            EXPECT_NE(kept.find(*main), nullptr) << "the document is stored again";
        };
        switch (c.action) {
        case Action::deleteRow:
        case Action::deleteRefused:
            if (c.action == Action::deleteRefused) {
                // The wildcard covers the rider's deletion path, and `times` limits the refusal to
                // one request.
                service().addFault({{"path", "/users/*"}, {"method", "POST"}, {"status", 503}, {"times", 1}});
            }
            history->setEdit(true);
            history->toggleSelection(kept);
            history->deleteSelected();
            ASSERT_TRUE(fixture.runUntil([&] { return history->workUnderWay() == 0; }));
            break;
        case Action::upload:
            history->upload(kept);
            // Nothing is supposed to happen, so there is no state to wait for: the clock moves on
            // two seconds and queued work runs before the count is expected to be zero.
            fixture.scheduler.advance(2s);
            fixture.run();
            EXPECT_EQ(requests("POST", "/activities"), 0U);
            break;
        case Action::openRow:
            open(history->open(kept));
            break;
        case Action::openCard:
        case Action::rideAgain:
        case Action::deleteFromDetailRefused:
            open(dashboard->select(kept));
            break;
        }
        if (c.action == Action::rideAgain && detail) {
            detail->repeatClass();
            fixture.run();
            ASSERT_TRUE(detail->askingDeviceNotConnected());
            detail->startWithoutDevice();
            fixture.run();
            fixture.scheduler.advance(VexloHistory::DetailActivityViewModel::playDelay);
            fixture.run();
            ASSERT_EQ(host->played.size(), 1U);
            // The ride is looked up again because opening the detail stored it anew; the class
            // handed to the shell must be the one attached to that new record.
            const auto ridden = kept.find(*main);
            ASSERT_TRUE(ridden && ridden->mediaItem());
            EXPECT_EQ(host->played.front().selected, ridden->mediaItem());
            // The host is shared by all cases, so a class left in it would upset the count of
            // played classes in a later one.
            host->played.clear();
        }
        if (c.action == Action::deleteFromDetailRefused && detail) {
            service().addFault({{"path", "/users/*"}, {"method", "POST"}, {"status", 503}, {"times", 1}});
            detail->confirmDelete();
            detail->deleteConfirmed();
            // The detail is given up as soon as the deletion is confirmed, so the refusal has to
            // reach the dashboard without it.
            detail.reset();
            ASSERT_TRUE(fixture.runUntil([&] {
                // The wait moves the scheduler's clock itself, 100 ms a turn, so that scheduled
                // steps fall due while the service's answer is awaited.
                fixture.scheduler.advance(100ms);
                return dashboard->deletionFailed.get();
            })) << "the refusal is told on the dashboard";
            fixture.run();
            EXPECT_TRUE(std::ranges::any_of(dashboard->activities.get(), [&](const auto& card) {
                return card.ride.sameRide(kept);
            })) << "the card shows again";
        }

        // What the service was named, and what it and the store hold.
        // The service is sent each identifier in both letter cases.
        std::vector<std::string> named;
        for (const auto& request : service().recorded()) {
            if (request["method"] == "POST" && request["path"].get<std::string>().ends_with("/bulk-delete")) {
                const auto body = nlohmann::json::parse(request["body"].get<std::string>());
                for (const auto& uuid : body["uuids"]) {
                    auto text = uuid.get<std::string>();
                    // The bytes are taken as `unsigned char` because `std::tolower` is undefined
                    // for negative values. Folding the case makes the two spellings of an
                    // identifier equal, so each ride is listed once.
                    std::ranges::transform(text, text.begin(), [](unsigned char c) { return std::tolower(c); });
                    if (std::ranges::find(named, text) == named.end()) {
                        named.push_back(text);
                    }
                }
            }
        }
        // A refused deletion counts too: the service records the request it turns down, and that
        // request must name the kept ride and no other.
        const bool deletes = c.action == Action::deleteRow || c.action == Action::deleteRefused ||
                             c.action == Action::deleteFromDetailRefused;
        EXPECT_EQ(named, deletes ? std::vector<std::string>{lower(kept)} : std::vector<std::string>{});
        auto expected = before;
        if (c.action == Action::deleteRow) {
            // Only an accepted deletion takes a ride from the service. Erasing keeps the order, so
            // the list stays sorted for the comparison.
            std::erase(expected, lower(kept));
        }
        EXPECT_EQ(atService(), expected) << "the service holds every other ride";
        // Looked up by identity in the store, so it shows what is stored now and not what the
        // object from earlier still holds.
        const auto laterNow = laterRide.find(*main);
        ASSERT_NE(laterNow, nullptr) << "the ride stored after the removal stays";
        EXPECT_FALSE(laterNow->activityUrl().has_value());
        EXPECT_TRUE(
            std::ranges::any_of(history->activities.get(), [&](const auto& row) { return row.ride == laterRide; }));
        if (c.action == Action::deleteRefused) {
            EXPECT_EQ(history->deletionFailed.get(), VexloHistory::DeletionFailure::rides);
            // The comparison uses `sameRide` rather than `==`, which is used above for the ride
            // whose record never changed.
            EXPECT_TRUE(std::ranges::any_of(history->activities.get(),
                                            [&](const auto& row) { return row.ride.sameRide(kept); }));
        }
        if (c.action == Action::deleteRow) {
            EXPECT_EQ(history->deletionFailed.get(), VexloHistory::DeletionFailure::none);
            EXPECT_TRUE(std::ranges::none_of(history->activities.get(),
                                             [&](const auto& row) { return row.ride.sameRide(kept); }));
        }
        detail.reset();
        history->onDisappear();
        dashboard->onDisappear();
        // Start times remembered from this case must not carry over into the next one, which
        // brings the same rides in again.
        fixture.context->deletedActivities.clear();
        // The history pages in while fewer rides are stored than the service holds: the ride
        // only on this computer goes, so the next case pages the service's rides in again.
        main->deleteObject(laterNow);
        ASSERT_TRUE(main->save().has_value());
    }
}

/// The activity detail's use cases come from the session current at each call: the program's
/// activity use cases while the rider holds both tokens, none once the refresh token is gone.
TEST_F(HistoryContainerTest, TheActivityContainersUseCasesFollowTheSessionsTokens)
{
    signIn(TestSupport::kRider, TestSupport::kRiderPassword, kRiderUuid);
    const auto activities = container->getActivityContainer();
    ASSERT_NE(activities, nullptr);
    // No request is made in this test; the address only has to parse.
    const auto url = Foundation::Url::parse(service().baseUrl() + "/activity/1");
    ASSERT_TRUE(url.has_value());
    EXPECT_NE(activities->getGetActivityUseCase(*url), nullptr);
    EXPECT_NE(activities->getUploadActivityUseCase(), nullptr);
    EXPECT_NE(activities->getDeleteActivityUseCase(), nullptr);
    // Without an address there is no use case, even while both tokens are held.
    EXPECT_EQ(activities->getGetActivityUseCase(std::nullopt), nullptr);

    // Only the tokens change and `activities` is the same object as before, so a null now cannot
    // come from a newly made container.
    fixture.signIn(m_accessToken, std::nullopt);
    EXPECT_EQ(activities->getUploadActivityUseCase(), nullptr);
    EXPECT_EQ(activities->getDeleteActivityUseCase(), nullptr);
}

/// Riding a class again from an activity's detail goes through the same class player as the other
/// starts: an incomplete profile asks for the questionnaire first, a rider without a connected
/// device is asked whether to start anyway; only a start closes the detail and hands the class to
/// the shell a second later.
TEST_F(HistoryContainerTest, RidingAgainGoesThroughTheClassPlayer)
{
    signIn(TestSupport::kRider, TestSupport::kRiderPassword, kRiderUuid);
    const auto context = fixture.context->mainObjectContext();
    const auto ride = storedRide(kRiderUuid, 1'900'200'000, "https://api.vexlo.example/activity/1");
    auto ridden = VexloContainer::MediaItem::create(context);
    ridden->setUuid(storeUuid(kClassUuid));
    ridden->setTitle("Local Ride");
    ridden->setVideoUrl(service().baseUrl() + "/media/v.mp4");
    // The class is attached to the ride directly, so the detail has something to play without a
    // download.
    ride->setMediaItem(ridden);
    ASSERT_TRUE(context->save().has_value());
    const auto rides = std::make_shared<testing::RecordingRideHost>();
    container->setRideHost(rides);
    const auto played = [&] { return !rides->played.empty(); };

    const auto detail = container->getHistoryScreenContainer()->getDetailActivityScreen({ride, {}});
    int closed = 0;
    QObject::connect(detail.get(), &VexloHistory::DetailActivityScreenModel::closeRequested, [&closed] { ++closed; });
    detail->repeatClass();
    // Two seconds is longer than the delay before a class plays, so a start made behind the
    // questionnaire would have shown by now.
    fixture.scheduler.advance(2s);
    fixture.run();
    EXPECT_EQ(detail->shownScreen(), VexloComponents::Sheet::parq) << "the questionnaire comes first";
    EXPECT_EQ(closed, 0);
    EXPECT_FALSE(played());
    // The sheet is reported closed before the next press, as it would be when the rider leaves the
    // questionnaire.
    detail->sheetClosed();

    // The questionnaire answered; no device connected.
    testing::answerQuestionnaire(*container->user());
    ASSERT_TRUE(context->save().has_value());
    detail->repeatClass();
    fixture.run();
    EXPECT_TRUE(detail->askingDeviceNotConnected());
    EXPECT_EQ(closed, 0) << "the question is answered first";
    detail->startWithoutDevice();
    fixture.run();
    // The close request arrives before the clock has moved; the class follows only after
    // `playDelay` has passed.
    EXPECT_EQ(closed, 1);
    fixture.scheduler.advance(VexloHistory::DetailActivityViewModel::playDelay);
    ASSERT_TRUE(played());
    // The shell receives the very class record attached to the ride, not just one with the same
    // identifier.
    EXPECT_EQ(rides->played.front().selected, ridden);
}

} // namespace
} // namespace VexloContainers
