/*
 * Checks that choices made in the filter services narrow both the stored classes and the queries
 * held for the paginator. A choice flips a flag in a level, language or duration service, or an
 * instructor's selection. Once the filter set is subscribed to the media-item service and the
 * paginator, that choice shows up as a predicate on the first and as query items on the second.
 * Tests on the fixture read both sides after each choice, while the plain tests need no consumers
 * and look at the values themselves: query names, raw values, analytics lists and equality.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Catalogue/ClassTypeFilter.h"
#include "Catalogue/FiltersService.h"
#include "Catalogue/PredicateFilter.h"
#include "Dispatch/DispatchQueue.h"
#include "Domain/MediaItemService.h"
#include "Domain/PaginationService.h"
#include "VexloContainer/MediaItem.h"
#include "support/CatalogueServices.h"

namespace VexloCatalogue {
namespace {

using VexloContainer::MediaItem;
using VexloContainer::testing::uuidFrom;
using VexloDomain::QueryItems;
using VexloDomain::TypeOfFilters;

using testing::makeFilters;

/// Stored classes with varied level, language, length and instructor, and the filters wired to
/// the real store-side service and a paginator that records what it is asked.
class FiltersTest : public ::testing::Test, public testing::CatalogueServices {
protected:
    // The rows are chosen so that each filter case picks a different subset. An indexOrder,
    // counted from 1 in row order, identifies a class in the expected lists, so changing or moving
    // a row means working out those lists again.
    void SetUp() override
    {
        struct Row {
            std::int64_t level;
            const char* language;
            std::int64_t minutes;
            std::uint8_t instructor;
        };
        const std::vector<Row> rows{{0, "EN", 20, 1}, {1, "ES", 30, 1}, {2, "EN", 45, 2}, {3, "ES", 20, 2},
                                    {0, "ES", 45, 3}, {2, "EN", 10, 3}, {1, "EN", 60, 1}};
        std::int64_t index = 0;
        for (const auto& row : rows) {
            auto item = MediaItem::create(store.main);
            // The uuid is built before index is incremented and the order after it, so the first
            // row gets uuidFrom(100) and indexOrder 1. Starting at 100 keeps the class uuids apart
            // from the instructor uuids, which are built from 1 to 3.
            item->setUuid(uuidFrom(std::uint8_t(100 + index)));
            item->setIndexOrder(++index);
            item->setLevel(row.level);
            item->setLanguage(row.language);
            // Durations are stored in milliseconds: 45 minutes becomes 45 * 60'000 = 2'700'000,
            // the number the duration filter also sends.
            item->setDuration(row.minutes * 60'000);
            item->setInstructor(uuidFrom(row.instructor));
        }
        // A fatal failure here keeps the test body from running on a store without its rows.
        ASSERT_TRUE(store.main->save());
    }

    /// The indexOrder of the stored classes the media-item service's request lists.
    std::vector<std::int64_t> listed()
    {
        // Runs the service's current request afresh on every call, so the result reflects the
        // choices made up to that moment. The order is compared too: expected lists must be
        // written in the order the request returns.
        std::vector<std::int64_t> result;
        const auto items = store.main->fetch(media->fetchRequest.get()).value();
        for (const auto& item : items) {
            result.push_back(item->indexOrder());
        }
        return result;
    }
    // The query items the paginator's filter set holds now, read without waiting for a request to
    // be sent.
    std::vector<Foundation::UrlQueryItem> paginatorQueries()
    {
        return paging->pagination()->filterQueryItems->queries();
    }
};

// Runs each filter alone against both consumers, then resets it and checks that neither side keeps
// a trace of it.
TEST_F(FiltersTest, EachFilterNarrowsTheStoredClassesAndTheRequestAlike)
{
    // One filter choice with the single query item it must yield and the indexOrder values of the
    // classes that must remain.
    struct Case {
        const char* name;
        std::function<void(FiltersService&)> choose;
        Foundation::UrlQueryItem query;
        std::vector<std::int64_t> listed;
    };
    const std::vector<Case> cases{
        {"levels hard and easy",
         [](FiltersService& f) {
             // Hard is chosen before easy, yet the query reads "0, 2": values follow the order of
             // the options, not the order of choice. Level 0 keeps classes 1 and 5, level 2 keeps
             // 3 and 6.
             f.filterLevelService().hard() = true;
             f.filterLevelService().easy() = true;
         },
         {"levels", "0, 2"},
         {1, 3, 5, 6}},
        // The service stores upper-case codes: the chosen lower-case code still matches them.
        {"spanish",
         [](FiltersService& f) { f.filterLangageService().spanish() = true; },
         {"languages", "es"},
         {2, 4, 5}},
        {"20 and 45 minutes",
         [](FiltersService& f) {
             f.filterDurationService().min20() = true;
             // The option named min40 stands for 45 minutes, hence 2700000 in the query and
             // classes 3 and 5 in the list. The 20-minute option adds 1 and 4.
             f.filterDurationService().min40() = true;
         },
         {"durations", "1200000, 2700000"},
         {1, 3, 4, 5}},
        {"one instructor",
         [](FiltersService& f) { f.filterInstructorService().setSelected(uuidFrom(2), true); },
         {"instructorUuids", uuidFrom(2).lowercasedString()},
         {3, 4}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new filter set for each case keeps choices from leaking into the next one. It has to
        // be subscribed again, because the subscriptions belong to the set that was replaced.
        filters = makeFilters();
        filters->subscribePaginationService(paging);
        filters->subscribeMediaItemService(media);
        testCase.choose(*filters);
        // Comparing with a one-element vector also proves that the filters left unchosen add no
        // query item of their own.
        EXPECT_EQ(paginatorQueries(), std::vector{testCase.query});
        EXPECT_EQ(listed(), testCase.listed);
        EXPECT_TRUE(filters->someFilterEnabled());
        filters->reset();
        EXPECT_TRUE(paginatorQueries().empty());
        // After a reset the predicate is absent altogether, not an empty condition, and all seven
        // rows are listed again.
        EXPECT_FALSE(media->compoundPredicate.get().has_value());
        EXPECT_EQ(listed().size(), 7U);
    }
}

// Different filter types are joined with "and", while options within one type are joined with
// "or".
TEST_F(FiltersTest, FiltersOfDifferentTypesCombineAndASecondChoiceReplacesTheFirst)
{
    filters->subscribePaginationService(paging);
    filters->subscribeMediaItemService(media);
    filters->filterLangageService().english() = true;
    filters->filterLevelService().easy() = true;
    // English alone gives 1, 3, 6 and 7, and easy alone gives 1 and 5, so only class 1 meets both.
    EXPECT_EQ(listed(), (std::vector<std::int64_t>{1}));
    filters->filterLevelService().hard() = true;
    // A second level widens the existing levels item instead of adding another, so there are still
    // two items: one for languages and one for levels.
    EXPECT_EQ(paginatorQueries().size(), 2U);
    EXPECT_EQ(listed(), (std::vector<std::int64_t>{1, 3, 6}));
    // Clearing one filter leaves the other in force.
    filters->filterLevelService().easy() = false;
    filters->filterLevelService().hard() = false;
    EXPECT_EQ(paginatorQueries(), (std::vector<Foundation::UrlQueryItem>{{"languages", "en"}}));
    EXPECT_EQ(listed(), (std::vector<std::int64_t>{1, 3, 6, 7}));
}

// Subscribing must pass on the state already chosen, not just later changes. Class 2 is the only
// one with both 30 minutes and level 1; class 7 shares the level but lasts 60 minutes.
TEST_F(FiltersTest, ChoicesMadeBeforeConnectingApplyAtOnce)
{
    filters->filterDurationService().min30() = true;
    filters->filterLevelService().medium() = true;
    filters->subscribeMediaItemService(media);
    EXPECT_EQ(listed(), (std::vector<std::int64_t>{2}));
}

// Repeated subscription must not stack up connections, or one choice would be delivered several
// times.
TEST_F(FiltersTest, AConsumerIsConnectedOnceHoweverOftenItIsAskedFor)
{
    int paginatorChanges = 0;
    int predicateChanges = 0;
    auto countPaginator =
        paging->pagination()->filterQueryItems.publisher().sink([&](const auto&) { ++paginatorChanges; });
    auto countPredicate = media->compoundPredicate.publisher().sink([&](const auto&) { ++predicateChanges; });
    for (int visit = 0; visit < 3; ++visit) {
        filters->subscribePaginationService(paging);
        filters->subscribeMediaItemService(media);
    }
    // Subscribing to the publishers and connecting the consumers may already have been counted, so
    // both counters restart here and measure just the one choice that follows.
    paginatorChanges = 0;
    predicateChanges = 0;
    filters->filterLevelService().veryHard() = true;
    EXPECT_EQ(paginatorChanges, 1);
    EXPECT_EQ(predicateChanges, 1);
}

// Cancelling clears the consumers as well as cutting them off: the query for hard is gone at once
// and later choices don't bring one back.
TEST_F(FiltersTest, AfterCancelNoChoiceReachesTheConsumers)
{
    filters->subscribePaginationService(paging);
    filters->subscribeMediaItemService(media);
    filters->filterLevelService().hard() = true;
    filters->cancel();
    EXPECT_TRUE(paginatorQueries().empty());
    // Taken after the cancel, so the later comparison shows that the level service's own query
    // stays still too, not merely the paginator's copy.
    const auto before = filters->filterLevelService().query.get().query();
    filters->filterLevelService().medium() = true;
    filters->filterLangageService().spanish() = true;
    filters->filterInstructorService().setSelected(uuidFrom(1), true);
    EXPECT_TRUE(paginatorQueries().empty());
    EXPECT_EQ(listed().size(), 7U);
    EXPECT_TRUE(filters->filterLevelService().params->empty());
    EXPECT_EQ(filters->filterLevelService().query.get().query(), before);
    // The flags still record choices after a cancel even though params stay empty. HARD, chosen
    // before it, is missing, so the cancel also cleared the earlier choice.
    EXPECT_EQ(filters->filterLevelService().selectedLevels(), std::vector<std::string>{"MEDIUM"});
}

// An unused filter already knows its query name but is disabled and has an empty value. The three
// flag-based services share a base type and can be checked in one loop; the instructor query is
// built separately from an empty selection.
TEST(FilterServices, NewServicesAreDisabledWithTheirQueryNames)
{
    FilterLevelService level;
    FilterLanguageService language;
    FilterDurationService duration;
    const std::vector<std::pair<const FlagFilterService*, const char*>> services{
        {&level, "levels"}, {&language, "languages"}, {&duration, "durations"}};
    for (const auto& [service, name] : services) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(service->query->isEnabled);
        EXPECT_EQ(service->query->query(), (Foundation::UrlQueryItem{name, ""}));
        EXPECT_TRUE(service->params->empty());
    }
    const auto instructor = FilterInstructorService::makeQuery({});
    EXPECT_FALSE(instructor.isEnabled);
    EXPECT_EQ(instructor.query(), (Foundation::UrlQueryItem{"instructorUuids", ""}));
}

// Options are switched on in a different order from the one expected, so a list built in order of
// choice would fail. Durations are reported by raw value, so min40 appears as 40 here and not as
// its 45 minutes.
TEST(FilterServices, AnalyticsListsFollowTheFixedOrderOfTheOptions)
{
    auto filters = makeFilters();
    filters->filterLevelService().veryHard() = true;
    filters->filterLevelService().easy() = true;
    filters->filterLangageService().english() = true;
    filters->filterLangageService().spanish() = true;
    filters->filterDurationService().min40() = true;
    filters->filterDurationService().min20() = true;
    // Checked before the instructor is selected, so that an empty selection is seen to give an
    // empty list.
    EXPECT_EQ(filters->selectedAnalytics().filterInstructors, std::vector<std::string>{});
    filters->filterInstructorService().setSelected(uuidFrom(0xab), true);
    const auto analytics = filters->selectedAnalytics();
    EXPECT_EQ(analytics.filterLevels, (std::vector<std::string>{"EASY", "VERYHARD"}));
    EXPECT_EQ(analytics.filterLanguages, (std::vector<std::string>{"SPANISH", "ENGLISH"}));
    EXPECT_EQ(analytics.filterDurations, (std::vector<std::int64_t>{20, 40}));
    // Instructors go to analytics in upper case and to the service's query in lower case.
    const auto uuid = uuidFrom(0xab);
    // Guards the two checks below: with a uuid that has no letters both spellings would be equal
    // and the difference in case would go unnoticed.
    ASSERT_NE(uuid.uuidString(), uuid.lowercasedString());
    EXPECT_EQ(analytics.filterInstructors, std::vector<std::string>{uuid.uuidString()});
    EXPECT_EQ(filters->filterInstructorService().query->query(),
              (Foundation::UrlQueryItem{"instructorUuids", uuid.lowercasedString()}));
}

// Equality compares the choices, not object identity, and covers instructors as well as flags.
// Each change is made on one set first to show that the difference is noticed.
TEST(FilterServices, FilterSetsWithTheSameChoicesAreEqual)
{
    auto first = makeFilters();
    auto second = makeFilters();
    EXPECT_TRUE(*first == *second);
    first->filterDurationService().min30() = true;
    EXPECT_FALSE(*first == *second);
    second->filterDurationService().min30() = true;
    EXPECT_TRUE(*first == *second);
    second->filterInstructorService().setSelected(uuidFrom(4), true);
    EXPECT_FALSE(*first == *second);
}

// Ties the raw values 0 to 4 to the types, their order in allTypesOfFilters, and their query names
// and texts. The duration text is lower case, unlike the other four.
TEST(FilterServices, EachFilterTypeHasItsRawValueQueryNameAndText)
{
    struct Case {
        std::int64_t rawValue;
        TypeOfFilters type;
        const char* queryName;
        const char* text;
    };
    const std::vector<Case> cases{{0, TypeOfFilters::language, "languages", "Languages"},
                                  {1, TypeOfFilters::level, "levels", "Levels"},
                                  {2, TypeOfFilters::instructor, "instructorUuids", "Instructors"},
                                  {3, TypeOfFilters::duration, "durations", "durations"},
                                  {4, TypeOfFilters::classType, "classType", "Class type"}};
    // Must be fatal, because the loop indexes allTypesOfFilters by the positions of cases.
    ASSERT_EQ(allTypesOfFilters.size(), cases.size());
    for (std::size_t index = 0; index < cases.size(); ++index) {
        const auto& testCase = cases[index];
        SCOPED_TRACE(testCase.text);
        EXPECT_EQ(allTypesOfFilters[index], testCase.type);
        EXPECT_EQ(typeOfFilters(testCase.rawValue), testCase.type);
        EXPECT_STREQ(queryName(testCase.type), testCase.queryName);
        EXPECT_STREQ(description(testCase.type), testCase.text);
    }
    // Values just outside 0 to 4 give no type rather than the nearest one.
    EXPECT_FALSE(typeOfFilters(5).has_value());
    EXPECT_FALSE(typeOfFilters(-1).has_value());
}

// A predicate filter's identity is its type alone, whereas a class type is looked up by its
// display text.
TEST(FilterServices, PredicateFiltersAreOneByTypeAndClassTypesAreFoundByTheirText)
{
    const PredicateFilter hard(TypeOfFilters::level,
                               QueryItems::ClassPredicate::in(MediaItem::Key::level, std::vector<std::int64_t>{2}));
    const PredicateFilter easy(TypeOfFilters::level,
                               QueryItems::ClassPredicate::in(MediaItem::Key::level, std::vector<std::int64_t>{0}));
    const PredicateFilter spanish(
        TypeOfFilters::language,
        QueryItems::ClassPredicate::in(MediaItem::Key::language, std::vector<std::string>{"ES"}));
    EXPECT_FALSE(hard.isEnabled);
    // Levels 2 and 0 differ in their predicates but still compare equal, so a set of such filters
    // can hold one entry per type.
    EXPECT_TRUE(hard == easy);
    EXPECT_FALSE(hard == spanish);
    // Equal filters must have equal hashes, or hashed containers would keep both.
    EXPECT_EQ(std::hash<PredicateFilter>{}(hard), std::hash<PredicateFilter>{}(easy));

    // The lookup ignores case and matches the text, not the enumerator: "ftp" finds FTPTest
    // because its text is "FTP", while "FTPTest" finds nothing.
    const std::vector<std::pair<const char*, std::optional<ClassTypeFilter>>> lookups{
        {"tutorial", ClassTypeFilter::tutorial},
        {"NORMAL", ClassTypeFilter::normal},
        {"ftp", ClassTypeFilter::FTPTest},
        {"FTPTest", std::nullopt},
        {"", std::nullopt}};
    for (const auto& [name, expected] : lookups) {
        SCOPED_TRACE(name);
        EXPECT_EQ(classTypeFilter(name), expected);
    }
    EXPECT_STREQ(VexloCatalogue::text(ClassTypeFilter::FTPTest), "FTP");
    EXPECT_EQ(std::int64_t(ClassTypeFilter::FTPTest), 2);
}

// Lookups take raw values and return nothing for an unknown one; param gives the string sent in a
// query.
TEST(FilterServices, FilterTypesAndOptionsKeepTheirRawValues)
{
    EXPECT_STREQ(queryName(TypeOfFilters::duration), "durations");
    EXPECT_STREQ(queryName(TypeOfFilters::instructor), "instructorUuids");
    EXPECT_FALSE(levelFilter(4).has_value());
    EXPECT_EQ(levelFilter(3), LevelFilter::veryHard);
    EXPECT_EQ(param(LevelFilter::veryHard), "3");
    EXPECT_STREQ(levelDefaultText(LevelFilter::veryHard), "Very hard");
    // The raw value 40 differs from the length it stands for: the title says 45 and the parameter
    // is 45 * 60'000 = 2700000. Looking up 45 therefore finds nothing.
    EXPECT_EQ(durationFilter(40), DurationFilter::min40);
    EXPECT_FALSE(durationFilter(45).has_value());
    EXPECT_STREQ(durationTitle(DurationFilter::min40), "45 MIN");
    EXPECT_EQ(param(DurationFilter::min40), "2700000");
}

} // namespace
} // namespace VexloCatalogue
