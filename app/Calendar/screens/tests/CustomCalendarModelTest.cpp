/*
 * Exercises the picker's model without a window, on a virtual-time scheduler in place of a real
 * main loop. The fixture ties one owned date to a picker and the picker to the model, so a test
 * can act at either end: through the model's row indexes, or by assigning the date itself. Results
 * are read after runUntilIdle, since the model's updates arrive on a later turn.
 */
#include <memory>

#include <gtest/gtest.h>

#include "Calendar/CustomCalendar.h"
#include "CustomCalendarModel.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Reactive/Published.h"

namespace VexloCalendar {
namespace {

class CustomCalendarModelTest : public ::testing::Test {
protected:
    // Declaration order matters: birthDate is built from owner and calendar, picker from birthDate
    // and calendar, and model from picker, main and owner.
    Dispatch::VirtualTimeScheduler main;
    Calendar calendar{"en_US", "America/New_York"};
    Reactive::ObservableObjectPublisher owner;
    Reactive::Published<Date> birthDate{owner, calendar.date(1990, 3, 15).value()};
    std::shared_ptr<CustomCalendar> picker =
        std::make_shared<CustomCalendar>(VexloComponents::Binding<Date>::to(birthDate), calendar,
                                         [this] { return calendar.date(2026, 12, 18).value(); });
    CustomCalendarModel model{picker, main, {owner}};
};

TEST_F(CustomCalendarModelTest, ShowsTheDayGridOfTheDate)
{
    EXPECT_EQ(model.headerMonth(), "March");
    EXPECT_EQ(model.headerYear(), "1990");
    EXPECT_FALSE(model.showMonthYearEditor());
    EXPECT_EQ(model.daysOfWeek().front(), "Sun");
    // 1 March 1990 is a Thursday: four blank cells, then the 31 days.
    ASSERT_EQ(model.days()->rowCount(), 35);
    EXPECT_TRUE(model.days()->cells().at(3).blank);
    EXPECT_EQ(model.days()->cells().at(3).accessibleName, "February 28") << "a blank cell is named by the day it picks";
    EXPECT_EQ(model.days()->cells().at(4).accessibleName, "1");
    EXPECT_EQ(model.days()->cells().at(4).text, "1");
    // With blanks at indexes 0 to 3, day d sits at index 3 + d, so the 15th is index 18.
    EXPECT_TRUE(model.days()->cells().at(3 + 15).selected);
    EXPECT_EQ(model.months()->rowCount(), 12);
    // Today is fixed in 2026, so the rows run from 2012 down to 1926.
    EXPECT_EQ(model.years()->rowCount(), 87);
    EXPECT_EQ(model.yearScrollIndex(), 2012 - 1990);
}

TEST_F(CustomCalendarModelTest, PicksReachTheOwnerAndTheHeaderATurnLater)
{
    model.toggleMonthYearEditor();
    model.setMonthEditor(CustomCalendarModel::Year);
    model.pickYear(2012 - 2000); // the row of 2000
    main.runUntilIdle();
    EXPECT_TRUE(model.showMonthYearEditor());
    EXPECT_EQ(model.monthEditor(), CustomCalendarModel::Year);
    EXPECT_EQ(model.headerYear(), "2000");
    EXPECT_EQ(calendar.components(birthDate.get()).year, 2000);

    model.toggleMonthYearEditor();
    main.runUntilIdle();
    model.pressDay(3 + 16); // 1 March 2000 is a Wednesday: three blank cells, then the 17th
    main.runUntilIdle();
    EXPECT_EQ(calendar.components(birthDate.get()), (DateComponents{2000, 3, 17, 6}));
    EXPECT_FALSE(model.showMonthYearEditor());
}

TEST_F(CustomCalendarModelTest, ADateChangedByItsOwnerShows)
{
    birthDate = calendar.date(1985, 7, 4).value();
    main.runUntilIdle();
    EXPECT_EQ(model.headerMonth(), "July");
    EXPECT_EQ(model.headerYear(), "1985");
}

TEST_F(CustomCalendarModelTest, OutOfRangeIndexesChangeNothing)
{
    const auto before = birthDate.get();
    model.pressDay(-1);
    // March 1990 fills indexes 0 to 34, so 35 is the first one past the end, as 12 and 87 are for
    // months and years.
    model.pressDay(35);
    model.pickMonth(12);
    model.pickYear(87);
    main.runUntilIdle();
    EXPECT_EQ(birthDate.get(), before);
}

} // namespace
} // namespace VexloCalendar
