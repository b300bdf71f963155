#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "Calendar/Calendar.h"
#include "Dispatch/VirtualTimeScheduler.h"
#include "Profile/ProfileView.h"
#include "ProfileScreenModel.h"

namespace VexloProfile {
namespace {

using Foundation::Measurement;

/// The screen model over a profile copy without a service: what the sheets write and what the
/// rows then read.
class ProfileScreenModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view->weight = Measurement{70'000, Foundation::Units::grams()};
        view->UPF = Measurement{250.9, Foundation::Units::watts()};
        view->fcMax = Measurement{185, Foundation::Units::framesPerSecond()};
        main.runUntilIdle();
    }

    Dispatch::VirtualTimeScheduler main;
    std::shared_ptr<ProfileView> view = ProfileView::make({}, main);
    ProfileScreenModel screen{view, {}, main};
};

TEST_F(ProfileScreenModelTest, RowsShowTheCopyWithTheirUnits)
{
    EXPECT_EQ(screen.weightRowText(), "70 kg");
    EXPECT_EQ(screen.ftpRowText(), "250.9 W");
    EXPECT_EQ(screen.fcMaxRowText(), "185.0 PPM");
    EXPECT_EQ(screen.ftpWholeWatts(), 250);
    EXPECT_EQ(screen.sheet(), ProfileScreenModel::NoSheet);
    EXPECT_EQ(screen.weightSelector(), nullptr);
}

TEST_F(ProfileScreenModelTest, TheWeightSheetWritesPoundsBackInGramsWhenItCloses)
{
    QSignalSpy sheets(&screen, &ProfileScreenModel::sheetChanged);
    screen.showSheet(ProfileScreenModel::Weight);
    main.runUntilIdle();
    EXPECT_EQ(screen.sheet(), ProfileScreenModel::Weight);
    ASSERT_NE(screen.weightSelector(), nullptr);
    screen.weightSelector()->setSelectionUnit(1);
    main.runUntilIdle();
    EXPECT_EQ(screen.weightSelector()->selectionWeight(), 155);
    EXPECT_EQ(screen.weightSelector()->rangeLower(), 88);
    EXPECT_EQ(screen.weightSelector()->rangeUpper(), 265);
    EXPECT_EQ(view->weight.get().value, 70'000) << "nothing written while the popup is up";

    screen.sheetClosed();
    main.runUntilIdle();
    EXPECT_EQ(screen.sheet(), ProfileScreenModel::NoSheet);
    EXPECT_DOUBLE_EQ(view->weight.get().value, 155 * 453.59237);
    EXPECT_EQ(view->unitMass.get(), Foundation::Units::poundsMass());
    EXPECT_EQ(screen.weightRowText(), "155 lb");
    EXPECT_EQ(sheets.count(), 2);
}

TEST_F(ProfileScreenModelTest, TheNumericSheetsWriteWholeNumbersUpToTheirLastRow)
{
    screen.showSheet(ProfileScreenModel::Ftp);
    main.runUntilIdle();
    screen.ftpAppeared();
    screen.setFtpWholeWatts(1000);
    screen.sheetClosed();
    screen.showSheet(ProfileScreenModel::FcMax);
    screen.setFcMaxWhole(240);
    screen.sheetClosed();
    main.runUntilIdle();
    EXPECT_EQ(screen.ftpRowText(), "1000.0 W");
    EXPECT_EQ(screen.fcMaxRowText(), "240.0 PPM");
    EXPECT_EQ(view->fcMax.get().unit, Foundation::Units::framesPerSecond());
}

/// The row of the day grid that shows `day` of the shown month.
int dayRow(VexloCalendar::CustomCalendarModel& picker, int day)
{
    const auto& cells = picker.days()->cells();
    for (std::size_t row = 0; row < cells.size(); ++row) {
        if (!cells[row].blank && cells[row].text == QString::number(day)) {
            return static_cast<int>(row);
        }
    }
    return -1;
}

TEST_F(ProfileScreenModelTest, TheBirthDatePickerWritesTheCopyAndEachOpeningStartsOnTheDayGrid)
{
    // The picker works in the rider's calendar; the dates are read back in the same one.
    const auto calendar = VexloCalendar::Calendar::current();
    const auto components = [&] {
        return calendar.components(std::chrono::floor<std::chrono::milliseconds>(view->birthday.get()));
    };
    view->birthday = Foundation::Date{calendar.date(1992, 1, 31).value()};
    main.runUntilIdle();
    auto* first = screen.birthdayCalendar();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->headerYear(), "1992");

    first->toggleMonthYearEditor();
    first->pickMonth(1);
    main.runUntilIdle();
    EXPECT_EQ(components(), (VexloCalendar::DateComponents{1992, 2, 29, 7}))
        << "31 January to February stays in February";
    EXPECT_TRUE(first->showMonthYearEditor());

    QSignalSpy pickers(&screen, &ProfileScreenModel::birthdayCalendarChanged);
    screen.openBirthdayCalendar();
    auto* second = screen.birthdayCalendar();
    EXPECT_EQ(pickers.count(), 1);
    ASSERT_NE(second, first);
    EXPECT_FALSE(second->showMonthYearEditor()) << "a new picker opens on the day grid";
    second->pressDay(dayRow(*second, 15));
    main.runUntilIdle();
    EXPECT_EQ(components(), (VexloCalendar::DateComponents{1992, 2, 15, 7}));
    EXPECT_FALSE(screen.isEditing()) << "a pick only writes the date";

    view->birthday = Foundation::Date{calendar.date(1985, 7, 4).value()};
    main.runUntilIdle();
    EXPECT_EQ(second->headerYear(), "1985") << "a date changed elsewhere shows";
}

} // namespace
} // namespace VexloProfile
