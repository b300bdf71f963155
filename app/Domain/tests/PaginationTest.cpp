/*
 * Drives the catalogue and history paginators against a shared local service and checks what is
 * requested, what is stored and when. A page request goes from the paginator through the client to
 * the service; the answer comes back on a delivery thread, while the storing and the new total
 * wait for the main queue. That queue runs when a test turns it, so a test asks for a page, pumps
 * until the download flag has dropped, and then reads the store and the totals. Faults and
 * recorded requests live in the shared service and are cleared around the tests.
 */
#include <chrono>
#include <functional>
#include <thread>

#include <gtest/gtest.h>

#include "Dispatch/DispatchQueue.h"
#include "Domain/ActivityApiPagination.h"
#include "Domain/AuthenticationType.h"
#include "Domain/MediaApiPagination.h"
#include "Domain/PaginationService.h"
#include "Domain/RecordConversion.h"
#include "Foundation/Uuid.h"
#include "TestSupport/LocalService.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/MediaItem.h"
#include "VexloDezedozApi/DezedozClient.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/URLSession.h"
#include "support/CountingDelivery.h"
#include "support/FixedAuthentication.h"
#include "support/PumpUntil.h"
#include "support/StoreFixture.h"

namespace VexloDomain {
namespace {

using TestSupport::kRider;
using TestSupport::LocalService;
using VexloContainer::MediaItem;

using testing::CountingDelivery;
using testing::FixedAuthentication;

/// Paging against the local service, with the main queue on virtual time.
class PaginationTest : public ::testing::Test {
protected:
    // Leftover faults are cleared first so that none can hit the sign-in. The record is cleared
    // last, so requests that signing in may send stay out of the counts the tests expect.
    void SetUp() override
    {
        service().clearFaults();
        authentication->signIn(service());
        service().clearRecorded();
    }
    void TearDown() override { service().clearFaults(); }

    static LocalService& service() { return LocalService::shared(); }

    bool pumpUntil(const std::function<bool()>& done) { return testing::pumpUntil(store, done); }

    /// The catalogue requests the service received, as their query strings.
    std::vector<nlohmann::json> classRequests()
    {
        std::vector<nlohmann::json> result;
        for (const auto& request : service().recorded()) {
            if (request.at("path") == "/classes") {
                result.push_back(request);
            }
        }
        return result;
    }
    // Returns the value of the first item with this name. A missing name gives an empty string, so
    // the result can't tell a missing item from an empty one.
    static std::string queryValue(const nlohmann::json& request, const std::string& name)
    {
        for (const auto& item : request.at("query")) {
            if (item.at("name") == name) {
                return item.at("value").get<std::string>();
            }
        }
        return {};
    }

    // Without a predicate the whole store is counted; with one, the matching classes count
    // whichever page brought them.
    std::size_t storedClasses(const std::optional<VexloContainer::Predicate<MediaItem>>& predicate = std::nullopt)
    {
        VexloContainer::FetchRequest<MediaItem> request;
        request.predicate = predicate;
        return store.main->count(request).value();
    }

    /// Waits for `count` catalogue requests to be answered and taken on the main queue.
    bool settled(PaginationService& paging, std::size_t count)
    {
        // The count runs from the start of the test, not from the last wait, so successive waits
        // use 1, 2 and 3. Both conditions are needed: the service records a request before its
        // answer has been stored, and the flag alone may still be down from the previous page.
        // With one request too many the equality can't hold again.
        return pumpUntil([&] { return classRequests().size() == count && !paging.isDownloading.get(); });
    }

    VexloContainer::testing::StoreFixture store;
    std::shared_ptr<const VexloDezedozApi::DezedozClient> client =
        std::make_shared<const VexloDezedozApi::DezedozClient>(
            std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>()));
    std::shared_ptr<FixedAuthentication> authentication = std::make_shared<FixedAuthentication>();
    std::string riderUuid = "4d88bcec-8ec9-5460-b148-4797504b0703";
    // Built from `client` and `authentication`, which have to stay declared above it, because
    // members are initialised in declaration order.
    std::shared_ptr<MediaApiPagination> catalogue =
        std::make_shared<MediaApiPagination>(client, authentication, Dispatch::DispatchQueue::main());
};

TEST_F(PaginationTest, TheCatalogueIsPagedUntilTheStoreHoldsTheServersTotal)
{
    PaginationService paging(catalogue, Dispatch::DispatchQueue::main());
    EXPECT_TRUE(paging.isDownloading.get());
    paging.start(store.main);
    ASSERT_TRUE(settled(paging, 1));
    EXPECT_EQ(storedClasses(), 20U);
    EXPECT_EQ(catalogue->total(), 40);
    EXPECT_EQ(queryValue(classRequests().at(0), "pageSize"), "20");

    paging.pagination()->setCurrentPage(2);
    ASSERT_TRUE(settled(paging, 2));
    EXPECT_EQ(storedClasses(), 40U);
    EXPECT_EQ(catalogue->currentAmount(), 40);

    // Everything is stored: the gate refuses page 3 and a negative page alike.
    paging.pagination()->setCurrentPage(3);
    paging.pagination()->newPage(-1, store.main);
    // Turning the main loop runs whatever the two calls might have queued, so the unchanged
    // request count means something.
    store.runMainLoop();
    EXPECT_EQ(classRequests().size(), 2U);
    // 40 classes stored and no pending change: the pages were saved, not just inserted into the
    // context.
    EXPECT_FALSE(store.main->hasChanges());
}

TEST_F(PaginationTest, AFilterOrSortChangeRestartsAtPageOneWithItsQueryItems)
{
    PaginationService paging(catalogue, Dispatch::DispatchQueue::main());
    auto pagination = paging.pagination();
    // Set before `start`, the page number is remembered without a request of its own, so the wait
    // below expects one, not two.
    pagination->setCurrentPage(2);
    paging.start(store.main);
    ASSERT_TRUE(settled(paging, 1));
    // Starting asks for the current page; the current filters cause no reset of their own.
    EXPECT_EQ(queryValue(classRequests().at(0), "page"), "2");

    pagination->sortBy = SortMediaItemType{SortMediaItemType::Criterion::title, false};
    ASSERT_TRUE(settled(paging, 2));
    // Taken as a copy, because `classRequests()` returns a temporary vector that is gone at the
    // end of the statement.
    const auto sorted = classRequests().at(1);
    EXPECT_EQ(queryValue(sorted, "page"), "1");
    EXPECT_EQ(queryValue(sorted, "sortBy"), "title");
    EXPECT_EQ(queryValue(sorted, "order"), "desc");
    EXPECT_EQ(pagination->currentPage(), 1);

    auto filters = pagination->filterQueryItems.get();
    // A filter pairs the query item sent to the server with the predicate that picks the same
    // classes in the store. The set is edited as a local copy and takes effect when it is assigned
    // back.
    filters.update(std::make_shared<QueryItems>(
        TypeOfFilters::language, Foundation::UrlQueryItem{"languages", "ES"},
        VexloContainer::Predicate<MediaItem>::equal(MediaItem::Key::language, std::string("ES"))));
    pagination->filterQueryItems = filters;
    ASSERT_TRUE(settled(paging, 3));
    EXPECT_EQ(queryValue(classRequests().at(2), "languages"), "ES");
    EXPECT_EQ(queryValue(classRequests().at(2), "page"), "1");
}

TEST_F(PaginationTest, AFilteredListCountsOnlyItsOwnStoredClassesAndGoesOnToItsNextPage)
{
    PaginationService paging(catalogue, Dispatch::DispatchQueue::main());
    auto pagination = paging.pagination();
    paging.start(store.main);
    ASSERT_TRUE(settled(paging, 1));

    // Levels 0 and 1: 22 classes, more than one page, fewer than everything stored would count.
    const auto easyOrMedium =
        VexloContainer::Predicate<MediaItem>::in(MediaItem::Key::level, std::vector<std::int64_t>{0, 1});
    auto filters = pagination->filterQueryItems.get();
    filters.update(
        std::make_shared<QueryItems>(TypeOfFilters::level, Foundation::UrlQueryItem{"levels", "0,1"}, easyOrMedium));
    pagination->filterQueryItems = filters;
    ASSERT_TRUE(settled(paging, 2));
    EXPECT_EQ(catalogue->total(), 22);
    // Matches that came with the unfiltered first page are included in this amount. Staying below
    // 22 is what lets page 2 through; counting the whole store would reach the total early and
    // close the gate.
    EXPECT_EQ(catalogue->currentAmount(), static_cast<std::int64_t>(storedClasses(easyOrMedium)));
    EXPECT_LT(catalogue->currentAmount(), 22);

    pagination->setCurrentPage(2);
    ASSERT_TRUE(settled(paging, 3));
    EXPECT_EQ(storedClasses(easyOrMedium), 22U);
    EXPECT_EQ(catalogue->currentAmount(), 22);
}

TEST_F(PaginationTest, AFailedPageStoresNothingAndTheSamePageCanBeAskedAgain)
{
    PaginationService paging(catalogue, Dispatch::DispatchQueue::main());
    paging.start(store.main);
    ASSERT_TRUE(settled(paging, 1));

    // The fault answers one request with status 500 and is then used up. The service still records
    // that request, which is why the wait expects 2.
    service().addFault({{"path", "/classes"}, {"status", 500}, {"times", 1}});
    paging.pagination()->setCurrentPage(2);
    ASSERT_TRUE(settled(paging, 2));
    EXPECT_EQ(storedClasses(), 20U);
    EXPECT_EQ(catalogue->currentAmount(), 20);

    // Setting page 2 a second time must send a request again; ignoring a repeated number would
    // block this retry.
    paging.pagination()->setCurrentPage(2);
    ASSERT_TRUE(settled(paging, 3));
    EXPECT_EQ(storedClasses(), 40U);
}

TEST_F(PaginationTest, SignedOutNothingIsRequested)
{
    authentication->refresh.reset();
    PaginationService paging(catalogue, Dispatch::DispatchQueue::main());
    paging.start(store.main);
    store.runMainLoop();
    EXPECT_TRUE(classRequests().empty());
    // With no request there is no end to report, so the flag keeps the raised state it starts
    // with.
    EXPECT_TRUE(paging.isDownloading.get());
}

TEST_F(PaginationTest, ANewHistoryRequestReplacesTheRunningOne)
{
    const auto uuid = RecordConversion::toStore(Foundation::Uuid::parse(riderUuid).value());
    auto history = std::make_shared<ActivityApiPagination>(ActivityApiPagination::Rider{uuid, kRider}, client,
                                                           authentication, Dispatch::DispatchQueue::main());
    int ends = 0;
    auto watch = history->isDownloadingPublisher().sink([&](const bool& downloading) { ends += downloading ? 0 : 1; });

    // The delay applies to one matching request, so the first page can still be under way when the
    // second call arrives.
    service().addFault({{"path", "/users/*"}, {"delayMs", 400}, {"times", 1}});
    history->getObservable(1, {}, store.main);
    history->getObservable(1, {}, store.main);
    ASSERT_TRUE(pumpUntil([&] { return !history->isDownloading(); }));
    // The replaced request must not publish an end of its own, or this would be 2.
    EXPECT_EQ(ends, 1);
    const auto stored = store.main->count(VexloContainer::Activity::defaultFetchRequest(uuid)).value();
    EXPECT_EQ(history->currentAmount(), static_cast<std::int64_t>(stored));
    EXPECT_EQ(history->total(), static_cast<std::int64_t>(stored));

    // A page that repeats stored activities updates them: the count does not grow.
    history->getObservable(1, {}, store.main);
    ASSERT_TRUE(pumpUntil([&] { return !history->isDownloading(); }));
    EXPECT_EQ(store.main->count(VexloContainer::Activity::defaultFetchRequest(uuid)).value(), stored);
    EXPECT_EQ(ends, 2);
}

TEST_F(PaginationTest, APageIsStoredAndItsTotalTakenWithoutHoldingTheDeliveryThread)
{
    // Both paginators store into the main context here: were the delivery to wait for the main
    // queue, it could not return while the main queue is not turned.
    const auto rider = RecordConversion::toStore(Foundation::Uuid::parse(riderUuid).value());
    // `make` builds a paginator on the client it is handed, so the loop can put its own delivery
    // underneath; `stored` counts the records that paginator writes.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<ApiPaginationProtocol>(std::shared_ptr<const VexloDezedozApi::DezedozClient>)>
            make;
        std::function<std::size_t()> stored;
    };
    const std::vector<Case> cases{
        {"catalogue",
         [&](auto onDelivery) {
             return std::make_shared<MediaApiPagination>(onDelivery, authentication, Dispatch::DispatchQueue::main());
         },
         [&] { return storedClasses(); }},
        {"history",
         [&](auto onDelivery) {
             return std::make_shared<ActivityApiPagination>(ActivityApiPagination::Rider{rider, kRider}, onDelivery,
                                                            authentication, Dispatch::DispatchQueue::main());
         },
         [&] { return store.main->count(VexloContainer::Activity::defaultFetchRequest(rider)).value(); }},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        // The configuration takes a plain pointer to this object, so it is declared before the
        // paginator and destroyed after it.
        CountingDelivery delivery;
        VexloHttpFetcher::URLSession::Configuration configuration;
        configuration.delivery = &delivery;
        auto paginator = test.make(
            std::make_shared<const VexloDezedozApi::DezedozClient>(std::make_shared<const VexloHttpFetcher::Client>(
                std::make_shared<VexloHttpFetcher::URLSession>(configuration))));
        const auto totalBefore = paginator->total();
        // The catalogue writes classes and the history writes activities, so the second case also
        // starts from zero in the same store.
        ASSERT_EQ(test.stored(), 0U);

        paginator->getObservable(1, {}, store.main);
        // Measured in real time, because the loop yields without turning the main queue. The 30
        // seconds bound the wait in case the delivery blocks.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (delivery.returned == 0 && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::yield();
        }
        ASSERT_EQ(delivery.returned, 1);
        // The delivery has returned, yet nothing is stored and the total is the old one: the
        // storing was left to the main queue, neither done nor awaited on the delivery thread.
        EXPECT_TRUE(paginator->isDownloading());
        EXPECT_EQ(paginator->total(), totalBefore);
        EXPECT_EQ(test.stored(), 0U);

        ASSERT_TRUE(pumpUntil([&] { return !paginator->isDownloading(); }));
        EXPECT_GT(test.stored(), 0U);
        EXPECT_EQ(paginator->currentAmount(), static_cast<std::int64_t>(test.stored()));
        EXPECT_NE(paginator->total(), totalBefore);
    }
}

} // namespace
} // namespace VexloDomain
