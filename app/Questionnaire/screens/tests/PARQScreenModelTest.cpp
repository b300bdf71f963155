/*
 * Drives the screen model over a real questionnaire and a stored rider, checking its properties,
 * its close signal and the rider's record. Calls reach the questionnaire at once, but the
 * properties and the signal follow on the virtual main queue, so the tests run the loop before
 * reading them.
 */
#include <algorithm>
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include <QSignalSpy>

#include "Calendar/Calendar.h"
#include "PARQScreenModel.h"
#include "Questionnaire/PARQ.h"
#include "VexloContainer/User.h"
#include "support/StoreFixture.h"

namespace VexloQuestionnaire {
namespace {

/// The questionnaire's screen over a stored rider who is not signed in (so a save calls no
/// service), on the store fixture's virtual main queue.
class PARQScreenModelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Milliseconds since 1970: the start of 1990 in UTC. With the date given, weight 0 and
        // band -1 are the unanswered figures here.
        rider->setBirthDate(631'152'000'000);
        rider->setWeight(0);
        rider->setHoursTraining(-1);
        rider->setLogged(false);
        // The screen was built with the fixture's members, before the edits above, so the record
        // has to be loaded now.
        screen.appear();
        store.runMainLoop();
    }

    // Declared first, so the store and its scheduler outlive the rider, questionnaire and screen
    // built on them.
    VexloContainer::testing::StoreFixture store;
    std::shared_ptr<VexloContainer::User> rider = VexloContainer::User::create(store.main);
    std::shared_ptr<PARQ> parq =
        PARQ::make({.user = rider, .userService = nullptr, .context = nullptr, .isAfterToday = {}});
    PARQScreenModel screen{parq, store.scheduler};
};

TEST_F(PARQScreenModelTest, ThePagesAndTheDefaultsOfAnUnfilledRecord)
{
    EXPECT_EQ(screen.currentPage(), 0);
    EXPECT_EQ(screen.weightText(), "40 kg");
    EXPECT_EQ(screen.ftpRowText(), "140.0 W");
    EXPECT_EQ(screen.fcMaxRowText(), "160.0 PPM");
    EXPECT_EQ(screen.pageControlElements(), (QVariantList{1, 2, 3, 4}));
    screen.nextPage();
    store.runMainLoop();
    EXPECT_EQ(screen.currentPage(), 1);
    screen.setCurrentPage(2);
    store.runMainLoop();
    // Entering page 2 reads the band from the record again, where it is still -1.
    EXPECT_EQ(screen.trainingHours(), -1);
}

TEST_F(PARQScreenModelTest, TheWeightSelectorWritesItsPickWhenItCloses)
{
    screen.toggleWeightSelector();
    store.runMainLoop();
    ASSERT_TRUE(screen.presentModal());
    ASSERT_NE(screen.weightSelector(), nullptr);
    screen.weightSelector()->setSelectionWeight(120);
    store.runMainLoop();
    EXPECT_EQ(screen.weightText(), "40 kg") << "the field keeps the old text while it is open";
    screen.weightSelectorClosed();
    store.runMainLoop();
    EXPECT_FALSE(screen.presentModal());
    EXPECT_EQ(screen.weightText(), "120 kg");
}

TEST_F(PARQScreenModelTest, AnIncompleteSaveIsNamedAndACompleteOneAsksToClose)
{
    QSignalSpy close(&screen, &PARQScreenModel::closeRequested);
    screen.setConfirmed(true);
    screen.save();
    store.runMainLoop();
    // The date is set and the weight 0 was loaded as 40 kg, so the band of -1 is the first answer
    // to fail.
    EXPECT_EQ(screen.missingAnswer(), "parq_missing_hours");
    EXPECT_EQ(close.count(), 0);
    // Page 2 is never entered in this test, so the record's -1 is not read back over this band.
    screen.setTrainingHours(2);
    screen.save();
    store.runMainLoop();
    EXPECT_EQ(screen.missingAnswer(), "");
    EXPECT_EQ(close.count(), 1);
    EXPECT_TRUE(rider->risksAccepted());
}

TEST_F(PARQScreenModelTest, TheCloseButtonAsksToCloseAndStoresNothing)
{
    QSignalSpy close(&screen, &PARQScreenModel::closeRequested);
    screen.close();
    store.runMainLoop();
    EXPECT_EQ(close.count(), 1);
    EXPECT_FALSE(rider->risksAccepted());
    // The screen showed 40 kg for this record; the 0 proves that the default was not written.
    EXPECT_EQ(rider->weight(), 0);
}

TEST_F(PARQScreenModelTest, ABirthDatePickedOnTheCalendarIsTheAnswerSaved)
{
    rider->setBirthDate(0); // unset
    screen.appear();
    // The confirmation and band are set after appear(), which loads the band again as -1.
    screen.setConfirmed(true);
    screen.setTrainingHours(2);
    screen.save();
    store.runMainLoop();
    ASSERT_EQ(screen.missingAnswer(), "parq_missing_birthday");

    screen.openBirthdayCalendar();
    auto* picker = screen.birthdayCalendar();
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->showMonthYearEditor());
    const auto& cells = picker->days()->cells();
    // Matching the whole text finds day 2 and not 12 or 20. The position counts blank cells too:
    // with three blanks ahead, day 2 is index 4, and pressDay is given that index.
    const auto second = std::ranges::find_if(cells, [](const auto& cell) { return !cell.blank && cell.text == "2"; });
    ASSERT_NE(second, cells.end());
    picker->pressDay(static_cast<int>(second - cells.begin()));
    store.runMainLoop();
    const auto picked = VexloCalendar::Calendar::current().components(
        std::chrono::floor<std::chrono::milliseconds>(parq->birthday.get()));
    EXPECT_EQ(picked.day, 2);
    EXPECT_NE(screen.birthdayText(), "");

    // The fixture gives no isAfterToday check, so day 2 is accepted even when the test runs on the
    // first of a month.
    screen.save();
    store.runMainLoop();
    EXPECT_EQ(screen.missingAnswer(), "") << "the picked date answers the question";
    EXPECT_TRUE(rider->risksAccepted());
}

} // namespace
} // namespace VexloQuestionnaire
