/*
 * Checks the plain calculations behind three controls: which pages the arrows can reach, how wide
 * a progress bar is filled, and which number an info popup writes back. The first two are static
 * functions of their arguments. The popup field keeps state between appear, pick and disappear, so
 * the order of those calls matters in its test.
 */
#include <limits>
#include <optional>

#include <gtest/gtest.h>

#include "Components/BasicFieldWithInfoPopup.h"
#include "Components/CustomPageControl.h"
#include "Components/VXCustomProgressView.h"

namespace VexloComponents {
namespace {

TEST(CustomPageControlTest, TheArrowsReachPagesZeroToFourWhateverTheDots)
{
    struct Row {
        std::int64_t page;
        bool back;
        bool forward;
        std::int64_t previous;
        std::int64_t next;
    };
    // Pages outside 0 to 4 can only move back towards the range: from 7 the previous page is 6 and
    // next stays at 7, while from -1 next is 0 and previous stays at -1.
    const Row rows[] = {
        {0, false, true, 0, 1}, {1, true, true, 0, 2},  {3, true, true, 2, 4},
        {4, true, false, 3, 4}, {7, true, false, 6, 7}, {-1, false, true, -1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.page);
        EXPECT_EQ(CustomPageControl::canGoBack(row.page), row.back);
        EXPECT_EQ(CustomPageControl::canGoForward(row.page), row.forward);
        EXPECT_EQ(CustomPageControl::previous(row.page), row.previous);
        EXPECT_EQ(CustomPageControl::next(row.page), row.next);
    }
    // Page 0 with the elements 1 to 4: every dot is dimmed.
    for (std::int64_t element = 1; element <= 4; ++element) {
        EXPECT_FALSE(CustomPageControl::isLit(element, 0));
    }
    EXPECT_TRUE(CustomPageControl::isLit(2, 2));
}

TEST(VXCustomProgressViewTest, TheFillCoversValueOverTotalOfTheTrackAndNeverMore)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        std::optional<double> value;
        double total;
        double fill;
    };
    // On a track 200 wide, 25 of 100 fills 50. Values above the total stop at 200, and a missing,
    // negative or NaN value, or a total of zero or less, fills nothing.
    const Row rows[] = {
        {std::nullopt, 100, 0}, {0, 100, 0}, {25, 100, 50}, {100, 100, 200}, {150, 100, 200},
        {-5, 100, 0},           {10, 0, 0},  {0, 0, 0},     {10, -1, 0},     {nan, 100, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.value.value_or(-1));
        EXPECT_DOUBLE_EQ(VXCustomProgressView::fillWidth(row.value, row.total, 200), row.fill);
    }
    EXPECT_DOUBLE_EQ(VXCustomProgressView::thickness(20), 4);
    EXPECT_DOUBLE_EQ(VXCustomProgressView::thickness(2.5), 2.5);
}

TEST(BasicFieldWithInfoPopupTest, ThePickedNumberIsWrittenBackUnchangedOnceThePopupGoes)
{
    BasicFieldWithInfoPopup field(100, 500);
    EXPECT_EQ(field.value(), std::nullopt);
    field.appear(250);
    EXPECT_EQ(field.value(), 250);
    field.pick(500); // the range's top is offered
    field.pick(501); // not a row of the picker
    EXPECT_EQ(field.value(), 500);
    // The argument is the caller's current number; the pick of 500 wins over it.
    EXPECT_EQ(field.disappear(250), 500);

    // Closed without a pick: the caller's number stays, even outside the picker's range.
    field.appear(40);
    EXPECT_EQ(field.disappear(40), 40);
    // Never shown: nothing to write.
    EXPECT_EQ(field.disappear(77), 77);
}

} // namespace
} // namespace VexloComponents
