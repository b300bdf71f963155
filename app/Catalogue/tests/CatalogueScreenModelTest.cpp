/*
 * Drives the catalogue's screen model through the calls a view would make, and reads back its
 * option lists, active chips, sort rows and change signals. Choices go in through toggle,
 * selectSort and the clear calls. Part of their effect arrives by way of the main loop, so the
 * tests run that loop, or pump it until a condition holds, before they read the result. The
 * fixture shares one store and one set of filter services between the test and the screen, which
 * lets a test change either behind the screen's back.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <QStringList>

#include "CatalogueScreenModel.h"
#include "Dispatch/DispatchQueue.h"
#include "Domain/InstructorService.h"
#include "VexloContainer/Instructor.h"
#include "support/Announcements.h"
#include "support/CatalogueServices.h"
#include "support/PumpUntil.h"

namespace VexloCatalogue {
namespace {

using VexloContainer::testing::uuidFrom;
using VexloDomain::testing::pumpUntil;

/// The catalogue's screen model over an in-memory store with stored instructors, the real
/// filter services and a paginator that records what it is asked.
class CatalogueScreenModelTest : public ::testing::Test, public testing::CatalogueServices {
protected:
    // The instructors are stored before the screen is built, so its first load finds them. Each
    // test therefore starts with Ana at row 0 and Bruno at row 1, the rows that later toggle calls
    // rely on.
    void SetUp() override
    {
        storeInstructor(1, "Ana");
        storeInstructor(2, "Bruno");
        filters = std::make_shared<FiltersService>(
            std::make_shared<FilterDurationService>(), std::make_shared<FilterLevelService>(),
            std::make_shared<FilterLanguageService>(), FilterInstructorService::make(instructorService, store.main));
        screen = std::make_unique<CatalogueScreenModel>(
            ListOfClassViewModel::Dependencies{media, paging, filters, nullptr}, store.main, store.main);
        // The instructor list fills asynchronously. Without this wait a test could toggle a row
        // that does not exist yet.
        ASSERT_TRUE(pumpUntil(store, [&] { return screen->instructors()->rowCount() == 2; }));
    }
    void TearDown() override
    {
        // The screen goes first and the loop runs afterwards, so work still queued is drained
        // while the store and the services are alive.
        screen.reset();
        store.runMainLoop();
    }

    // The seed decides the uuid, so a test can find an instructor again with uuidFrom and the same
    // number. Seeds must differ within a test. The ASSERT inside needs a function that returns
    // void.
    void storeInstructor(std::uint8_t seed, const char* name)
    {
        auto instructor = VexloContainer::Instructor::create(store.main);
        instructor->setUuid(uuidFrom(seed));
        instructor->setName(name);
        ASSERT_TRUE(store.main->save());
    }
    static QStringList labels(const FilterOptionsModel& options)
    {
        QStringList result;
        for (int row = 0; row < options.rowCount(); ++row) {
            result.append(options.data(options.index(row), FilterOptionsModel::TitleRole).toString());
        }
        return result;
    }
    // Reads row 0, where the sort chip stands ahead of the filter chips. It is meaningful only
    // while a sort is chosen; otherwise row 0 is a filter's chip or absent.
    QString sortChipIcon() const
    {
        const auto* chips = screen->activeFilters();
        return chips->data(chips->index(0), ActiveFiltersModel::IconNameRole).toString();
    }

    // The initializer uses the store, which comes from the CatalogueServices base and so is built
    // before this member.
    std::shared_ptr<VexloDomain::InstructorService> instructorService =
        std::make_shared<VexloDomain::InstructorService>(
            VexloDomain::InstructorService::Dependencies{nullptr, nullptr, store.main, store.main, nullptr},
            Dispatch::DispatchQueue::main());
    std::unique_ptr<CatalogueScreenModel> screen;
};

TEST_F(CatalogueScreenModelTest, InstructorsStoredAfterTheCatalogueWasBuiltAppearWhenTheFiltersOpen)
{
    storeInstructor(3, "Carla");
    // Running the loop gives a reload the chance to happen, so the unchanged list below shows that
    // storing alone does not trigger one.
    store.runMainLoop();
    EXPECT_EQ(labels(*screen->instructors()), (QStringList{"Ana", "Bruno"})) << "no reload before the sheet opens";

    screen->setFilterSheetOpen(true);
    ASSERT_TRUE(pumpUntil(store, [&] { return screen->instructors()->rowCount() == 3; }));
    EXPECT_EQ(labels(*screen->instructors()), (QStringList{"Ana", "Bruno", "Carla"}));

    // Every opening loads them again; a choice made before stays.
    screen->instructors()->toggle(0);
    screen->setFilterSheetOpen(false);
    storeInstructor(4, "Aaron");
    screen->setFilterSheetOpen(true);
    ASSERT_TRUE(pumpUntil(store, [&] { return screen->instructors()->rowCount() == 4; }));
    // Aaron sorts ahead of Ana and moves her from row 0 to row 1. The choice is looked up by uuid,
    // so it must have stayed with Ana and not with the row.
    EXPECT_EQ(labels(*screen->instructors()), (QStringList{"Aaron", "Ana", "Bruno", "Carla"}));
    EXPECT_TRUE(filters->filterInstructorService().isSelected(uuidFrom(1)));
}

TEST_F(CatalogueScreenModelTest, TheOpenSheetBuildsItsInstructorSectionAfreshWhenTheChosenInstructorsChange)
{
    storeInstructor(3, "Carla");
    screen->setFilterSheetOpen(true);
    ASSERT_TRUE(pumpUntil(store, [&] { return screen->instructors()->rowCount() == 3; }));
    struct Case {
        const char* change;
        std::function<void()> make;
        bool rebuilt;
    };
    // The cases run in order on one screen and build on each other: the second chooses Ana, the
    // fourth drops her, and the last clears only the level and the language. Only the two that
    // alter the set of chosen instructors may rebuild the section.
    const std::vector<Case> cases{
        {"a level chosen", [&] { screen->levels()->toggle(0); }, false},
        {"an instructor chosen", [&] { screen->instructors()->toggle(0); }, true},
        {"a language chosen, the instructors as they were", [&] { screen->languages()->toggle(0); }, false},
        {"the instructor dropped", [&] { screen->instructors()->toggle(0); }, true},
        {"the filters cleared, no instructor among them", [&] { filters->reset(); }, false},
    };
    // Starting at 10 keeps clear of seeds 1 to 3; the five cases use 10 to 14. The names sort
    // after Carla, so row 0 stays Ana throughout.
    std::uint8_t seed = 10;
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.change);
        // An instructor stored meanwhile shows only when the section is built afresh (it loads
        // the list as it comes on screen).
        const auto name = "Instructor " + std::to_string(seed);
        storeInstructor(seed++, name.c_str());
        // Taken after the new instructor is stored and before the change, so a difference can come
        // only from the change itself.
        const int identity = screen->instructorSectionIdentity();
        testCase.make();
        store.runMainLoop();
        EXPECT_EQ(screen->instructorSectionIdentity() != identity, testCase.rebuilt);
        if (testCase.rebuilt) {
            EXPECT_TRUE(pumpUntil(store, [&] { return labels(*screen->instructors()).contains(name.c_str()); }));
        } else {
            // A further turn of the loop lets an unwanted reload finish; otherwise the name could
            // be missing merely because the load was still under way.
            store.runMainLoop();
            EXPECT_FALSE(labels(*screen->instructors()).contains(name.c_str()));
        }
    }

    // A choice dropped from the active row while the sheet is closed: the sheet opens on
    // another set, and builds the section afresh.
    screen->instructors()->toggle(1);
    store.runMainLoop();
    screen->setFilterSheetOpen(false);
    // The filters were just reset and no sort was picked in this test, so Bruno's chip is the only
    // one and sits at index 0.
    screen->activeFilters()->remove(0);
    store.runMainLoop();
    // Read after the chip is gone, so the difference checked below must come from opening the
    // sheet.
    const int identity = screen->instructorSectionIdentity();
    screen->setFilterSheetOpen(true);
    EXPECT_NE(screen->instructorSectionIdentity(), identity);
}

TEST_F(CatalogueScreenModelTest, TheFiltersSheetListsEachFilterUnderItsKeyInTheOptionsOrder)
{
    struct Case {
        const FilterOptionsModel* options;
        const char* titleKey;
        QStringList labels;
    };
    // The rows' positions matter to the other tests: levels row 3 is LEVEL.VERYHARD and durations
    // row 2 is 45 MIN, for example.
    const std::vector<Case> cases{
        {screen->durations(), "filters_duration_title", {"20 MIN", "30 MIN", "45 MIN"}},
        {screen->levels(), "filters_level_title", {"LEVEL.EASY", "LEVEL.MEDIUM", "LEVEL.HARD", "LEVEL.VERYHARD"}},
        {screen->languages(), "filters_language_title", {"LANGUAGE.ES", "LANGUAGE.EN"}},
        {screen->instructors(), "filters_instructors_title", {"Ana", "Bruno"}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.titleKey);
        EXPECT_EQ(testCase.options->titleKey().toStdString(), testCase.titleKey);
        EXPECT_EQ(labels(*testCase.options), testCase.labels);
    }
    // Instructors carry the key of their picture.
    EXPECT_EQ(screen->instructors()
                  ->data(screen->instructors()->index(0), FilterOptionsModel::PictureKeyRole)
                  .toString()
                  .toStdString(),
              "instructor-" + uuidFrom(1).lowercasedString());
}

TEST_F(CatalogueScreenModelTest, ActiveChipsFollowTheGroupOrderAndClearAllDropsEveryFilterAndTheSort)
{
    EXPECT_FALSE(screen->showsActiveFilters());
    // Chosen in another order than the row shows them.
    screen->instructors()->toggle(1);
    screen->languages()->toggle(0);
    screen->levels()->toggle(3);
    screen->levels()->toggle(0);
    screen->durations()->toggle(2);
    screen->selectSort(1);
    store.runMainLoop();
    EXPECT_TRUE(screen->showsActiveFilters());
    // The order is sort, duration, level, language, instructor. Within a group the option order
    // counts: level row 3 was toggled before row 0, yet LEVEL.EASY comes first.
    EXPECT_EQ(screen->activeFilters()->titles(),
              (QStringList{"sort_by_title_label", "45 MIN", "LEVEL.EASY", "LEVEL.VERYHARD", "LANGUAGE.ES", "Bruno"}));
    EXPECT_EQ(sortChipIcon(), "arrow.up");
    const auto* chips = screen->activeFilters();
    EXPECT_EQ(chips->data(chips->index(5), ActiveFiltersModel::KindRole).toInt(), ActiveFiltersModel::Instructor);

    // The field in force picked again reverses the chip's arrow.
    screen->selectSort(1);
    store.runMainLoop();
    EXPECT_EQ(sortChipIcon(), "arrow.down");

    // One chip drops its own choice only.
    screen->activeFilters()->remove(2);
    // Index 2 was LEVEL.EASY, after the sort chip and 45 MIN. LEVEL.VERYHARD from the same group
    // must stay.
    store.runMainLoop();
    EXPECT_EQ(screen->activeFilters()->titles(),
              (QStringList{"sort_by_title_label", "45 MIN", "LEVEL.VERYHARD", "LANGUAGE.ES", "Bruno"}));

    screen->clearAll();
    store.runMainLoop();
    EXPECT_EQ(screen->activeFilters()->rowCount(), 0);
    EXPECT_FALSE(screen->hasSort());
    EXPECT_FALSE(filters->someFilterEnabled());
    EXPECT_FALSE(screen->showsActiveFilters());
    // After the clear-all, the next choice of the field ticked last sorts ascending.
    screen->selectSort(1);
    EXPECT_EQ(screen->viewModel().sortBy.get(),
              (VexloDomain::SortMediaItemType{VexloDomain::SortMediaItemType::Criterion::title, true}));
}

TEST_F(CatalogueScreenModelTest, TheSortListTicksTheChosenFieldWithItsArrow)
{
    // Reads the rows afresh at each call, so one helper serves before and after a change. The
    // double arrow marks a field that is not the chosen one.
    const auto icons = [&] {
        QStringList result;
        for (int row = 0; row < screen->sortRows()->rowCount(); ++row) {
            result.append(
                screen->sortRows()->data(screen->sortRows()->index(row), SortRowsModel::IconNameRole).toString());
        }
        return result;
    };
    EXPECT_EQ(icons(), QStringList(5, "arrow.up.arrow.down"));
    screen->toggleSortMenu();
    EXPECT_TRUE(screen->sortMenuOpen());
    screen->selectSort(2);
    // Picking a field also closes the menu. The sort rows are read here without running the loop,
    // so they must be up to date as soon as selectSort returns.
    EXPECT_FALSE(screen->sortMenuOpen());
    EXPECT_EQ(icons(), (QStringList{"arrow.up.arrow.down", "arrow.up.arrow.down", "arrow.up", "arrow.up.arrow.down",
                                    "arrow.up.arrow.down"}));
    screen->clearSort();
    EXPECT_EQ(icons(), QStringList(5, "arrow.up.arrow.down"));
}

// The list's state is read again at each change of the filters, the sort, the menu and the
// page's load: each property announces its own change, and only when its own value changed.
TEST_F(CatalogueScreenModelTest, EachStateOfTheListIsAnnouncedOnlyWhenItChanged)
{
    screen->appear();
    store.runMainLoop();
    // The first load has to be over before counting starts, or its own loading signals would fall
    // into the first step.
    ASSERT_FALSE(screen->loading());
    using Model = CatalogueScreenModel;
    using Counts = VexloComponents::testing::Announcements::Counts;
    VexloComponents::testing::Announcements announced(screen.get(),
                                                      {{"someFilterApplied", &Model::someFilterAppliedChanged},
                                                       {"showNoResult", &Model::showNoResultChanged},
                                                       {"loading", &Model::loadingChanged},
                                                       {"failure", &Model::failureChanged},
                                                       {"sortMenuOpen", &Model::sortMenuOpenChanged},
                                                       {"hasSort", &Model::hasSortChanged},
                                                       {"showsActiveFilters", &Model::showsActiveFiltersChanged},
                                                       {"currentPage", &Model::currentPageChanged}});

    struct Step {
        const char* name;
        std::function<void()> act;
        Counts expected;
    };
    // Each step starts from the state the one before left, so the order is fixed. While the page
    // loads, showNoResult turns false and loading true; both turn back when it ends, hence one
    // signal each in both steps. Neither failure nor currentPage is expected anywhere, so a signal
    // from either fails the step.
    const std::vector<Step> steps{
        {"the sort menu opened", [&] { screen->toggleSortMenu(); }, {{"sortMenuOpen", 1}}},
        {"a sort picked: the menu closes, the chips' row shows",
         [&] { screen->selectSort(1); },
         {{"sortMenuOpen", 1}, {"hasSort", 1}, {"showsActiveFilters", 1}}},
        {"a level chosen while sorted: no class left, the chips' row already shown",
         [&] { screen->levels()->toggle(0); },
         {{"someFilterApplied", 1}, {"showNoResult", 1}}},
        {"a page loading: the no-result view waits",
         [&] { paging->isDownloading = true; },
         {{"showNoResult", 1}, {"loading", 1}}},
        {"the page loaded empty", [&] { paging->isDownloading = false; }, {{"showNoResult", 1}, {"loading", 1}}},
        {"the sort cleared while the level stays", [&] { screen->clearSort(); }, {{"hasSort", 1}}},
        {"the sort menu closed when it was not open", [&] { screen->sortMenuClosed(); }, {}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        store.runMainLoop();
        // Taking the counts also starts them anew: sortMenuOpen is expected once in the first step
        // and once again in the second, not twice.
        EXPECT_EQ(announced.take(), step.expected);
    }
    // The counts tell that a value changed, not what it became, so the end state is checked too.
    // The level still chosen keeps both true after the sort is cleared.
    EXPECT_TRUE(screen->showNoResult());
    EXPECT_TRUE(screen->showsActiveFilters());
    screen->disappear();
}

} // namespace
} // namespace VexloCatalogue
