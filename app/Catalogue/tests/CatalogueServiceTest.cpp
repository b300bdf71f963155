/*
 * Exercises a catalogue list end to end: a scroll, filter, sort or visit goes into the view model,
 * the paginator turns it into a request to the local service, and the answer reaches the store,
 * whose live results the tests read. The checks therefore look at two ends, the queries the
 * service recorded and the items now listed. The service is shared between tests while the other
 * objects are built anew for each, so its faults and recorded requests are cleared around them.
 * Nothing arrives by itself: the main queue must be pumped before a result is checked.
 */
#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Analytics/ManagerAnalyticsService.h"
#include "Catalogue/ClassPaging.h"
#include "Catalogue/FiltersService.h"
#include "Catalogue/ListOfClassViewModel.h"
#include "Dispatch/DispatchQueue.h"
#include "Domain/MediaApiPagination.h"
#include "Domain/MediaItemService.h"
#include "Domain/PaginationService.h"
#include "TestSupport/LocalService.h"
#include "VexloContainer/LiveFetchResults.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/ObjectContext.h"
#include "VexloDezedozApi/DezedozClient.h"
#include "VexloHttpFetcher/Client.h"
#include "VexloHttpFetcher/URLSession.h"
#include "support/CatalogueServices.h"
#include "support/FixedAuthentication.h"
#include "support/PumpUntil.h"
#include "support/StoreFixture.h"

namespace VexloCatalogue {
namespace {

using TestSupport::LocalService;
using VexloContainer::MediaItem;
using VexloDomain::SortMediaItemType;

using VexloDomain::testing::FixedAuthentication;

/// The catalogue's view model over the real paginator, store and filters, against the local
/// service's 40-class fixture catalogue; the main queue runs on virtual time.
class CatalogueServiceTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Faults go first, so that one left by an earlier test cannot hit the sign-in below.
        service().clearFaults();
        authentication->signIn(service());
        // Cleared after the sign-in, so that the recorded list starts with what the view model
        // sends.
        service().clearRecorded();
        viewModel = std::make_unique<ListOfClassViewModel>(
            ListOfClassViewModel::Dependencies{media, paging, filters, &analytics});
        // The list the screen shows: the store's live results for the service's request.
        watch = media->fetchRequest.publisher().sink(
            [this](const VexloContainer::FetchRequest<MediaItem>& request) { live = store.main->liveFetch(request); });
    }
    void TearDown() override
    {
        // The view model is told that its screen has gone while the paginator, filters and store
        // it works with still exist.
        viewModel->onDisappear();
        service().clearFaults();
    }

    static LocalService& service() { return LocalService::shared(); }

    /// The catalogue requests received since the last clear, as name -> value maps.
    std::vector<std::map<std::string, std::string>> classRequests()
    {
        std::vector<std::map<std::string, std::string>> result;
        for (const auto& request : service().recorded()) {
            // Other paths are skipped, so an index into the result counts class-list requests
            // alone: at(1) is the second one.
            if (request.at("path") != "/classes") {
                continue;
            }
            std::map<std::string, std::string> query;
            for (const auto& item : request.at("query")) {
                // A name that occurs twice in a query keeps its last value.
                query[item.at("name").get<std::string>()] = item.at("value").get<std::string>();
            }
            result.push_back(std::move(query));
        }
        return result;
    }
    /// Whether a request for `page` was received.
    bool asked(const std::string& page)
    {
        const auto requests = classRequests();
        return std::ranges::any_of(requests, [&](const auto& query) { return query.at("page") == page; });
    }
    /// Waits until the list shows `count` classes; pages may be in flight side by side, so the
    /// downloading flag alone does not say that a given page has arrived.
    bool shows(std::size_t count)
    {
        return VexloDomain::testing::pumpUntil(store, [&] { return live->results().size() == count; });
    }
    // Both halves are needed: the flag is also low before a request goes out, and a request is
    // recorded before its answer is stored. The count is compared for equality, so one request too
    // many fails like one too few.
    bool settled(std::size_t requests)
    {
        return VexloDomain::testing::pumpUntil(
            store, [&] { return classRequests().size() == requests && !paging->isDownloading.get(); });
    }
    /// Shows the cells from `first` to `last` (indices of the live results), as a scroll does.
    void scrollThrough(std::size_t first, std::size_t last)
    {
        const auto results = live->results();
        // `last` is included, and a range reaching past the list stops at its end.
        for (std::size_t index = first; index <= last && index < results.size(); ++index) {
            // The current page is read again for each cell, so once a cell has moved it on, the
            // next cells are judged against the new page.
            if (const auto page =
                    ClassPaging::nextPageIfNeeded(results, results[index].get(), viewModel->currentPage())) {
                viewModel->setCurrentPage(*page);
            }
        }
    }

    // Declared first because the members below take `store.main` in their initialisers, which run
    // in declaration order.
    VexloContainer::testing::StoreFixture store;
    std::shared_ptr<FixedAuthentication> authentication = std::make_shared<FixedAuthentication>();
    std::shared_ptr<const VexloDezedozApi::DezedozClient> client =
        std::make_shared<const VexloDezedozApi::DezedozClient>(
            std::make_shared<const VexloHttpFetcher::Client>(std::make_shared<VexloHttpFetcher::URLSession>()));
    std::shared_ptr<VexloDomain::MediaApiPagination> catalogue =
        std::make_shared<VexloDomain::MediaApiPagination>(client, authentication, Dispatch::DispatchQueue::main());
    std::shared_ptr<VexloDomain::PaginationService> paging =
        std::make_shared<VexloDomain::PaginationService>(catalogue, Dispatch::DispatchQueue::main());
    std::shared_ptr<VexloDomain::MediaItemService> media = std::make_shared<VexloDomain::MediaItemService>(
        VexloDomain::MediaItemService::Dependencies{nullptr, nullptr, nullptr, store.main, nullptr});
    std::shared_ptr<FiltersService> filters = testing::makeFilters();
    // The view model holds its address, so it is declared before the view model and destroyed
    // after it.
    VexloAnalytics::ManagerAnalyticsService analytics;
    std::unique_ptr<ListOfClassViewModel> viewModel;
    std::shared_ptr<VexloContainer::LiveFetchResults<MediaItem>> live;
    // Declared last and so destroyed first: its callback writes `live` and reads `store`.
    Reactive::AnyCancellable watch;
};

TEST_F(CatalogueServiceTest, PagesLoadAsTheRiderScrolls)
{
    viewModel->onAppear(store.main);
    ASSERT_TRUE(settled(1));
    EXPECT_EQ(classRequests().at(0).at("page"), "1");
    EXPECT_EQ(live->results().size(), 20U);

    // The first fifteen cells ask for nothing; the seventeenth asks for page 2.
    scrollThrough(0, 14);
    // Runs whatever the scroll queued, so that an unwanted request would have its chance before
    // the count.
    store.runMainLoop();
    EXPECT_EQ(classRequests().size(), 1U);
    scrollThrough(15, 19);
    ASSERT_TRUE(shows(40));
    EXPECT_TRUE(asked("2"));
    ASSERT_TRUE(VexloDomain::testing::pumpUntil(store, [&] { return !paging->isDownloading.get(); }));

    // The whole catalogue is stored: scrolling to the end asks for no page 3.
    const auto requestsBefore = classRequests().size();
    scrollThrough(20, 39);
    store.runMainLoop();
    // The page number moves on to 3 although no request follows: the number says what was asked of
    // the view model, not what was loaded.
    EXPECT_EQ(viewModel->currentPage(), 3);
    EXPECT_EQ(classRequests().size(), requestsBefore);
}

TEST_F(CatalogueServiceTest, AFilterClickIssuesItsQueryAndNarrowsTheList)
{
    viewModel->onAppear(store.main);
    ASSERT_TRUE(settled(1));

    filters->filterLevelService().hard() = true;
    // Read without pumping: the flag follows the filter at once, while the request needs the
    // queue.
    EXPECT_TRUE(viewModel->someFilterApplied.get());
    ASSERT_TRUE(settled(2));
    const auto request = classRequests().at(1);
    EXPECT_EQ(request.at("page"), "1");
    EXPECT_EQ(request.at("levels"), "2");
    EXPECT_FALSE(request.contains("sortBy"));
    // The loop below would pass on an empty list without checking an item.
    ASSERT_FALSE(live->results().empty());
    for (const auto& item : live->results()) {
        EXPECT_EQ(item->level(), 2);
    }

    // Resetting the filters asks for page 1 of the whole catalogue again.
    filters->reset();
    EXPECT_FALSE(viewModel->someFilterApplied.get());
    ASSERT_TRUE(settled(3));
    EXPECT_FALSE(classRequests().at(2).contains("levels"));
    EXPECT_EQ(classRequests().at(2).at("page"), "1");
}

TEST_F(CatalogueServiceTest, ASortChangeRestartsWithItsOrderAndFiltersGoFirst)
{
    viewModel->onAppear(store.main);
    ASSERT_TRUE(settled(1));
    filters->filterLangageService().spanish() = true;
    ASSERT_TRUE(settled(2));

    // The `false` is what reaches the service as "desc".
    viewModel->setSortBy(SortMediaItemType{SortMediaItemType::Criterion::title, false});
    ASSERT_TRUE(settled(3));
    const auto request = classRequests().at(2);
    EXPECT_EQ(request.at("page"), "1");
    EXPECT_EQ(request.at("languages"), "es");
    EXPECT_EQ(request.at("sortBy"), "title");
    EXPECT_EQ(request.at("order"), "desc");
    EXPECT_EQ(live->results().size(), 20U);

    // Clearing the sort restarts without sort items.
    viewModel->setSortBy(std::nullopt);
    ASSERT_TRUE(settled(4));
    EXPECT_FALSE(classRequests().at(3).contains("sortBy"));
}

TEST_F(CatalogueServiceTest, RepeatedVisitsSendOneRequestPerFilterChange)
{
    // A subscription surviving onDisappear would answer the filter change below as well, giving
    // more than the fifth request.
    for (int visit = 0; visit < 3; ++visit) {
        viewModel->onAppear(store.main);
        ASSERT_TRUE(settled(std::size_t(visit) + 1));
        viewModel->onDisappear();
    }
    viewModel->onAppear(store.main);
    ASSERT_TRUE(settled(4));
    filters->filterDurationService().min30() = true;
    ASSERT_TRUE(settled(5));
    store.runMainLoop();
    EXPECT_EQ(classRequests().size(), 5U);
    // 30 minutes in milliseconds: 30 * 60 * 1000 = 1 800 000.
    EXPECT_EQ(classRequests().at(4).at("durations"), "1800000");
}

TEST_F(CatalogueServiceTest, AFailedPageLeavesTheListUsable)
{
    // Limited to one use, so the retry below meets a working service.
    service().addFault({{"path", "/classes"}, {"status", 500}, {"times", 1}});
    viewModel->onAppear(store.main);
    ASSERT_TRUE(settled(1));
    EXPECT_TRUE(live->results().empty());
    EXPECT_TRUE(catalogue->lastFailure().has_value());
    // Asking again (a retry) loads the page.
    viewModel->setCurrentPage(1);
    ASSERT_TRUE(settled(2));
    EXPECT_EQ(live->results().size(), 20U);
    // A page that loads also clears the failure kept from the one before.
    EXPECT_FALSE(catalogue->lastFailure().has_value());
}

} // namespace
} // namespace VexloCatalogue
