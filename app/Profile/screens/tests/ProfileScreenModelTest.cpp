#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "BirthdayParts.h"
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

TEST(BirthdayPartsTest, ThePlainPickersChangeOnePartAndStayInTheMonth)
{
    BirthdayParts parts;
    // 2019-01-31 at noon UTC: the same day in every time zone within 11 hours of it.
    parts.setDate(QDateTime::fromSecsSinceEpoch(1'548'936'000));
    EXPECT_EQ(parts.month(), 1);
    EXPECT_EQ(parts.day(), 31);
    BirthdayParts february;
    february.setDate(parts.withMonth(2));
    EXPECT_EQ(february.month(), 2);
    EXPECT_EQ(february.day(), 28);
    EXPECT_EQ(february.daysInMonth(), 28);
    EXPECT_EQ(parts.lastYear() - parts.firstYear(), 86) << "ages 14 to 100";
}

} // namespace
} // namespace VexloProfile
