/*
 * Checks how the class list pages, lays out its columns, sorts and reports a picked class. The
 * paging and sorting helpers are tested as plain functions over tables of inputs. The view model
 * is tested on the shared services with a paginator that records requests and resets. Work it
 * queues runs when a test calls store.runMainLoop(), so checks of the paginator come after that
 * call, while checks of the filter flag deliberately do without it.
 */
#include <memory>
#include <optional>
#include <vector>

#include <gtest/gtest.h>

#include "Analytics/ManagerAnalyticsService.h"
#include "Catalogue/ClassPaging.h"
#include "Catalogue/FiltersService.h"
#include "Catalogue/ListOfClassViewModel.h"
#include "Catalogue/SortOptions.h"
#include "Dispatch/DispatchQueue.h"
#include "Domain/MediaItemService.h"
#include "Domain/PaginationService.h"
#include "VexloContainer/MediaItem.h"
#include "support/CatalogueServices.h"
#include "support/StoreFixture.h"

namespace VexloCatalogue {
namespace {

using Criterion = VexloDomain::SortMediaItemType::Criterion;
using VexloAnalytics::AnalyticsList;
using VexloAnalytics::AnalyticsValue;
using VexloContainer::MediaItem;
using VexloDomain::SortMediaItemType;

// The expected values follow from the cell's position and a step of 15. Nothing is written while
// the position is below page * 15; from there on the result is position / 15 rounded up. On page
// 1, position 14 gives nothing, 15 gives 1, 16 gives 2, and 50 gives 4.
TEST(ClassPaging, ACellComingIntoViewAsksForTheNextPageBeforeTheLoadedClassesRunOut)
{
    VexloContainer::testing::StoreFixture store;
    std::vector<std::shared_ptr<MediaItem>> results;
    for (int index = 0; index < 60; ++index) {
        results.push_back(MediaItem::create(store.main));
    }
    // Created in the same store but never added to results, so a search for it there fails.
    const auto outsider = MediaItem::create(store.main);
    struct Case {
        std::int64_t page;
        const MediaItem* item;
        // The page to store, or nothing when the current page stays. It can equal the current
        // page, as with position 15 on page 1.
        std::optional<std::int64_t> written;
    };
    const std::vector<Case> cases{
        {1, results[0].get(), std::nullopt},
        {1, results[14].get(), std::nullopt},
        {1, results[15].get(), 1},
        {1, results[16].get(), 2},
        {2, results[29].get(), std::nullopt},
        {2, results[30].get(), 2},
        {2, results[31].get(), 3},
        {1, results[50].get(), 4},
        {0, results[0].get(), 0},
        // A class that left the results counts as position 15.
        {1, outsider.get(), 1},
        {2, outsider.get(), std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(ClassPaging::nextPageIfNeeded(results, testCase.item, testCase.page), testCase.written)
            << "page " << testCase.page;
    }
}

// The results fit one slot for each whole 350 units of width: 1000 holds 2, 1050 exactly 3, 1300
// still 3, and 200 none, so callers can get zero. An unknown width gives 4.
TEST(ClassPaging, TheWidthSetsTheColumnSlots)
{
    const std::vector<std::pair<std::optional<double>, int>> cases{
        {std::nullopt, 4}, {1000.0, 2}, {1050.0, 3}, {1300.0, 3}, {200.0, 0}};
    for (const auto& [width, columns] : cases) {
        EXPECT_EQ(ClassPaging::gridColumns(width), columns) << width.value_or(-1);
    }
}

// The type order is the selector's row number, and it must convert to a criterion and back without
// change. Passing false for the direction is what makes the order read "desc".
TEST(SortOptions, TheSelectorOffersTheSortsInTypeOrder)
{
    struct Case {
        int typeOrder;
        Criterion criterion;
        const char* key;
        const char* name;
    };
    const std::vector<Case> cases{{0, Criterion::indexOrder, "indexOrder", "sort_by_date_label"},
                                  {1, Criterion::title, "title", "sort_by_title_label"},
                                  {2, Criterion::duration, "duration", "sort_by_duration_label"},
                                  {3, Criterion::level, "level", "sort_by_level_label"},
                                  {4, Criterion::instructorName, "instructor.name", "sort_by_instructorName_label"}};
    for (const auto& testCase : cases) {
        const auto sort = SortOptions::fromTypeOrder(testCase.typeOrder, false);
        ASSERT_TRUE(sort.has_value());
        EXPECT_EQ(sort->criterion, testCase.criterion);
        EXPECT_EQ(SortOptions::sortKey(*sort), testCase.key);
        EXPECT_EQ(SortOptions::order(*sort), "desc");
        EXPECT_STREQ(SortOptions::nameKey(testCase.criterion), testCase.name);
        EXPECT_EQ(SortOptions::typeOrder(testCase.criterion), testCase.typeOrder);
    }
    // The row numbers just before the first and after the last give no sort.
    EXPECT_FALSE(SortOptions::fromTypeOrder(-1, true).has_value());
    EXPECT_FALSE(SortOptions::fromTypeOrder(5, true).has_value());
}

/// The view model on a paginator that records its requests, with the main queue on virtual time.
class ListOfClassViewModelTest : public ::testing::Test, public testing::CatalogueServices {
protected:
    // Hands the view model the fixture's own services, so a test can change filters or paging
    // directly and watch the view model respond. Calling it late in a test lets the services be
    // set up beforehand.
    std::unique_ptr<ListOfClassViewModel> makeViewModel()
    {
        return std::make_unique<ListOfClassViewModel>(
            ListOfClassViewModel::Dependencies{media, paging, filters, &analytics});
    }

    // Passed by address, so it has to outlive the view models; they are locals of the test bodies
    // and end before the fixture does.
    VexloAnalytics::ManagerAnalyticsService analytics;
};

// The sort is put on the paginator before the view model exists. Adopting it must not count as a
// change, because a reset would throw away paging already under way.
TEST_F(ListOfClassViewModelTest, ANewViewModelAdoptsThePaginatorsSortWithoutRestartingIt)
{
    const SortMediaItemType byDuration{Criterion::duration, false};
    paging->pagination()->sortBy = byDuration;
    auto viewModel = makeViewModel();
    store.runMainLoop();
    EXPECT_EQ(viewModel->sortBy.get(), byDuration);
    EXPECT_EQ(paginator->resets, 0);
    // Writing the sort the paginator holds leaves it alone.
    viewModel->setSortBy(byDuration);
    // Runs queued work first, so a delayed reset would be counted too.
    store.runMainLoop();
    EXPECT_EQ(paginator->resets, 0);
}

// Two rounds show that a disappearance leaves the view model able to start again, not just that
// the first appearance works.
TEST_F(ListOfClassViewModelTest, EveryAppearanceStartsAgainAtPageOne)
{
    auto viewModel = makeViewModel();
    for (int visit = 0; visit < 2; ++visit) {
        // Moves away from page one, so that finding 1 later proves a restart.
        viewModel->setCurrentPage(3);
        store.runMainLoop();
        viewModel->onDisappear();
        // Drops the requests made for page 3; those left to check come from the new appearance.
        paginator->requests.clear();
        viewModel->onAppear(store.main);
        store.runMainLoop();
        EXPECT_EQ(viewModel->currentPage(), 1);
        // Fatal, because back() on an empty vector is undefined.
        ASSERT_FALSE(paginator->requests.empty());
        EXPECT_EQ(paginator->requests.back().page, 1);
    }
}

// The flag starts to follow the filters at onAppear. English is chosen before the view model is
// made, yet the flag stays false until then. No main loop is run between a choice and its check,
// so a queued update would fail here.
TEST_F(ListOfClassViewModelTest, SomeFilterAppliedFollowsTheStoredClassPredicate)
{
    filters->filterLangageService().english() = true;
    auto viewModel = makeViewModel();
    EXPECT_FALSE(viewModel->someFilterApplied.get());
    viewModel->onAppear(store.main);
    EXPECT_TRUE(viewModel->someFilterApplied.get());
    filters->filterLangageService().english() = false;
    EXPECT_FALSE(viewModel->someFilterApplied.get());
    // No REST reply is needed: the flag follows the store side synchronously.
    filters->filterLevelService().hard() = true;
    EXPECT_TRUE(viewModel->someFilterApplied.get());
}

// Nothing picked gives no value at all; a picked class comes with the properties that describe the
// list it was picked from.
TEST_F(ListOfClassViewModelTest, APickedClassLeavesWithTheCatalogueContext)
{
    auto viewModel = makeViewModel();
    EXPECT_FALSE(viewModel->selectedMediaItemAndAnalytics().has_value());
    const auto item = MediaItem::create(store.main);
    viewModel->mediaItemSelected = item;

    auto picked = viewModel->selectedMediaItemAndAnalytics();
    ASSERT_TRUE(picked.has_value());
    EXPECT_EQ(picked->selected, item);
    // Filters without a choice still appear as empty lists, but the order keys are missing while
    // no sort is set.
    const VexloAnalytics::AnalyticsProperties plain{{"CONTEXT", AnalyticsValue(std::string("CLASS_LIST"))},
                                                    {"DIFFICULTY_FILTER", AnalyticsList{}},
                                                    {"DURATION_FILTER", AnalyticsList{}},
                                                    {"LANGUAGE_FILTER", AnalyticsList{}},
                                                    {"INSTRUCTOR_FILTER", AnalyticsList{}}};
    EXPECT_EQ(picked->analytics, plain);

    viewModel->setSortBy(SortMediaItemType{Criterion::title, true});
    filters->filterLevelService().hard() = true;
    // Read again because the earlier result is a snapshot: the sort and filter chosen since then
    // show up only in a new call.
    picked = viewModel->selectedMediaItemAndAnalytics();
    EXPECT_EQ(picked->analytics.at("ORDER_NAME"), AnalyticsValue(std::string("title")));
    EXPECT_EQ(picked->analytics.at("ORDER_ASC"), AnalyticsValue(true));
    EXPECT_EQ(picked->analytics.at("DIFFICULTY_FILTER"), AnalyticsValue(AnalyticsList{std::string("HARD")}));

    // Writing no value clears the selection behind it.
    viewModel->setSelectedMediaItemAndAnalytics(std::nullopt);
    EXPECT_EQ(viewModel->mediaItemSelected.get(), nullptr);
}

} // namespace
} // namespace VexloCatalogue
