/*
 * Checks the sort selector, which reads and writes a sort owned by someone else through two
 * callbacks. The selector also remembers its own last choice, and that memory, not the sort alone,
 * decides the ticked row and the next direction. A test picks rows, or changes the owner's sort
 * directly, and then compares the sort, the row icons and whether the list is open.
 */
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Catalogue/SelectorSortBy.h"

namespace VexloCatalogue {
namespace {

using VexloDomain::SortMediaItemType;
using Criterion = SortMediaItemType::Criterion;
using RowIcon = SelectorSortBy::RowIcon;

/// A selector over a sort held here, as the catalogue's view model holds it.
struct Bound {
    // Declared before the selector so that both are initialised before the callbacks can use them.
    // The callbacks capture this, so a Bound must stay where it was made: a copy's selector would
    // still work on the original's sort.
    std::optional<SortMediaItemType> sort;
    // Counts writes made through the selector; a test that assigns sort directly leaves it
    // unchanged.
    int writes = 0;
    SelectorSortBy selector{[this] { return sort; },
                            [this](const std::optional<SortMediaItemType>& value) {
                                sort = value;
                                ++writes;
                            }};
};

// The steps share one selector and depend on each other, so their order matters: each expected
// direction follows from the picks before it.
TEST(SelectorSortBy, ANewFieldStartsAscendingAndTheFieldInForcePickedAgainReverses)
{
    // Steps on one selector: a row picked (by type order) or the sort dropped by its source (-1).
    struct Step {
        const char* name;
        int pick;
        std::optional<SortMediaItemType> expected;
    };
    const std::vector<Step> steps{
        {"first choice: title ascending", 1, SortMediaItemType{Criterion::title, true}},
        {"title again: descending", 1, SortMediaItemType{Criterion::title, false}},
        {"title a third time: ascending", 1, SortMediaItemType{Criterion::title, true}},
        {"title again: descending", 1, SortMediaItemType{Criterion::title, false}},
        {"another field while descending: ascending", 2, SortMediaItemType{Criterion::duration, true}},
        {"the first row is the date, the catalogue order", 0, SortMediaItemType{Criterion::indexOrder, true}},
        {"date again: descending", 0, SortMediaItemType{Criterion::indexOrder, false}},
        {"the sort dropped by its source", -1, std::nullopt},
        {"the field ticked last, after the drop: ascending", 0, SortMediaItemType{Criterion::indexOrder, true}},
        {"instructor, the last row", 4, SortMediaItemType{Criterion::instructorName, true}},
    };
    Bound bound;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.pick < 0) {
            // Clears the sort behind the selector's back, without its write callback, as an owner
            // dropping the sort would.
            bound.sort.reset();
        } else {
            // Opens the list first, so that finding it closed after the choice means something.
            // The previous choice left it closed, so the toggle opens it.
            bound.selector.toggleMenu();
            bound.selector.selectSort(step.pick);
            EXPECT_FALSE(bound.selector.showMenu()) << "a choice closes the list";
        }
        EXPECT_EQ(bound.sort, step.expected);
    }
}

// Row position, type order and the pair of keys must agree, since a pick is made by type order.
TEST(SelectorSortBy, RowsListTheFieldsInTypeOrderAndTickTheSelectorsOwnChoice)
{
    Bound bound;
    // Asks for the rows anew on each call, because icons read earlier would not show a later
    // choice.
    const auto icons = [&] {
        std::vector<RowIcon> result;
        for (const auto& row : bound.selector.rows()) {
            result.push_back(row.icon);
        }
        return result;
    };
    const auto rows = bound.selector.rows();
    // Fatal, as the loop below indexes fields by row.
    ASSERT_EQ(rows.size(), 5U);
    const std::vector<std::pair<std::string, std::string>> fields{{"sort_by_date_label", "indexOrder"},
                                                                  {"sort_by_title_label", "title"},
                                                                  {"sort_by_duration_label", "duration"},
                                                                  {"sort_by_level_label", "level"},
                                                                  {"sort_by_instructorName_label", "instructor.name"}};
    for (std::size_t index = 0; index < rows.size(); ++index) {
        EXPECT_EQ(rows[index].typeOrder, int(index));
        EXPECT_EQ(std::pair(rows[index].nameKey, rows[index].sortKey), fields[index]);
    }
    const std::vector<RowIcon> none(5, RowIcon::upDown);
    EXPECT_EQ(icons(), none);

    // The first pick shows an up arrow for ascending and the second a down arrow, while the other
    // rows keep the neutral icon.
    bound.selector.selectSort(1);
    EXPECT_EQ(icons(), (std::vector{RowIcon::upDown, RowIcon::up, RowIcon::upDown, RowIcon::upDown, RowIcon::upDown}));
    bound.selector.selectSort(1);
    EXPECT_EQ(icons(),
              (std::vector{RowIcon::upDown, RowIcon::down, RowIcon::upDown, RowIcon::upDown, RowIcon::upDown}));
    // The source drops the sort: nothing is ticked, whatever the selector chose last.
    bound.sort.reset();
    EXPECT_EQ(icons(), none);
}

// A sort set by the owner doesn't count as the selector's choice, so typeOrder stays at -1,
// meaning no row.
TEST(SelectorSortBy, ASelectorMadeOverASortInForceTicksNothingUntilAChoice)
{
    Bound bound;
    bound.sort = SortMediaItemType{Criterion::duration, false};
    EXPECT_EQ(bound.selector.typeOrder(), -1);
    for (const auto& row : bound.selector.rows()) {
        EXPECT_FALSE(row.ticked);
    }
    // Choosing the row of the sort in force sorts that field ascending: the selector's own
    // choice, not the source's, decides the direction.
    bound.selector.selectSort(2);
    // Duration was descending, and a reversal would also give ascending; the rule is visible in
    // the untouched ticks above. The direct assignment was not counted, so there is one write.
    EXPECT_EQ(bound.sort, (SortMediaItemType{Criterion::duration, true}));
    EXPECT_EQ(bound.writes, 1);
}

// Opening, closing and the list going away by itself must never reach the write callback.
TEST(SelectorSortBy, TheIconOpensAndClosesTheListWithoutChangingTheSort)
{
    Bound bound;
    bound.selector.toggleMenu();
    EXPECT_TRUE(bound.selector.showMenu());
    bound.selector.toggleMenu();
    EXPECT_FALSE(bound.selector.showMenu());
    bound.selector.toggleMenu();
    // Closes the list by the other route, when it disappears without the icon being pressed.
    bound.selector.menuDisappeared();
    EXPECT_FALSE(bound.selector.showMenu());
    EXPECT_EQ(bound.writes, 0);
    EXPECT_FALSE(bound.sort.has_value());
}

} // namespace
} // namespace VexloCatalogue
