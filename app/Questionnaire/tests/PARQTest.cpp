#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Domain/UserMapping.h"
#include "Questionnaire/PARQ.h"
#include "VexloContainer/User.h"
#include "support/SignedInRiderTest.h"

namespace VexloQuestionnaire {
namespace {

using Foundation::Measurement;
using VexloContainer::User;

const Foundation::Date today{std::chrono::seconds(1'766'016'000)};   // 2025-12-18
const Foundation::Date birth1990{std::chrono::seconds(631'152'000)}; // 1990-01-01

/// The questionnaire over a real user service and the rider downloaded from the local service.
class PARQTest : public VexloProfile::testing::SignedInRiderTest {
protected:
    void SetUp() override
    {
        SignedInRiderTest::SetUp();
        parq = PARQ::make({.user = rider,
                           .userService = userService,
                           .context = store.main,
                           .isAfterToday = [](Foundation::Date date) { return date > today; }});
    }
    /// Complete answers, confirmed.
    void answer()
    {
        parq->loadUserData();
        parq->birthday = birth1990;
        parq->gender = 1;
        parq->weight = Measurement{72'499.6, Foundation::Units::grams()};
        parq->unitMass = Foundation::Units::poundsMass();
        parq->trainingHours = 2;
        parq->FTP = Measurement{250, Foundation::Units::watts()};
        parq->fcMax = Measurement{185.9, Foundation::Units::framesPerSecond()};
        parq->isConfirmed = true;
    }

    std::shared_ptr<PARQ> parq;
};

TEST_F(PARQTest, UnfilledOrNegativeFiguresLoadAsTheDefaults)
{
    const struct {
        float ftp;
        std::int64_t fcMax;
        std::int64_t weight;
        std::int64_t metricWeight;
        double shownFtp;
        double shownFcMax;
        double shownWeight;
        bool pounds;
    } cases[] = {
        {0, 0, 0, 0, 140, 160, 40'000, false},
        {-5, -1, -70'000, 1, 140, 160, 40'000, true},
        {250.5F, 185, 71'000, 3, 250.5, 185, 71'000, true},
    };
    for (const auto& c : cases) {
        rider->setFtp(c.ftp);
        rider->setFcMax(c.fcMax);
        rider->setWeight(c.weight);
        rider->setMetricWeight(c.metricWeight);
        parq->loadUserData();
        EXPECT_EQ(parq->FTP.get().value, c.shownFtp) << c.ftp;
        EXPECT_EQ(parq->fcMax.get().value, c.shownFcMax) << c.fcMax;
        EXPECT_EQ(parq->weight.get(), (Measurement{c.shownWeight, Foundation::Units::grams()})) << c.weight;
        EXPECT_EQ(parq->unitMass.get() == Foundation::Units::poundsMass(), c.pounds) << c.metricWeight;
    }
}

TEST_F(PARQTest, PagesMoveWithinTheFiveAndTheWeeklyPageKeepsItsBandInTheRecord)
{
    rider->setHoursTraining(-1);
    parq->loadUserData();
    EXPECT_EQ(parq->currentPage.get(), 0);
    parq->setCurrentPage(-1);
    EXPECT_EQ(parq->currentPage.get(), 0);
    parq->nextPage();
    EXPECT_EQ(parq->currentPage.get(), 1);
    parq->setCurrentPage(2);
    EXPECT_EQ(parq->trainingHours.get(), -1) << "an unanswered band shows none chosen";
    parq->trainingHours = 3;
    parq->setCurrentPage(3);
    EXPECT_EQ(rider->hoursTraining(), 3) << "written in memory when the page goes";
    parq->trainingHours = 0;
    parq->setCurrentPage(2);
    EXPECT_EQ(parq->trainingHours.get(), 3) << "read back from the record";
    parq->setCurrentPage(4);
    parq->setCurrentPage(5);
    EXPECT_EQ(parq->currentPage.get(), 4) << "the forward arrow stops at the last page";
    EXPECT_TRUE(updates().empty());
}

TEST_F(PARQTest, WithoutTheConfirmationTheSaveDoesNothing)
{
    answer();
    parq->isConfirmed = false;
    const auto before = rider->weight();
    parq->saveAnswers();
    EXPECT_FALSE(parq->dismissed.get());
    EXPECT_EQ(rider->weight(), before);
    store.runMainLoop();
    EXPECT_TRUE(updates().empty());
}

TEST_F(PARQTest, AConfirmedSaveStoresTheAnswersCutAndClosesAtOnce)
{
    answer();
    parq->saveAnswers();
    EXPECT_TRUE(parq->dismissed.get()) << "closed without waiting for the upload";
    EXPECT_TRUE(rider->risksAccepted());
    EXPECT_EQ(rider->weight(), 72'499);
    EXPECT_EQ(rider->metricWeight(), 1);
    EXPECT_EQ(rider->fcMax(), 185);
    EXPECT_EQ(rider->ftp(), 250.0F);
    EXPECT_EQ(rider->gender(), 1);
    EXPECT_EQ(rider->hoursTraining(), 2);
    EXPECT_EQ(rider->birthDate(), 631'152'000'000);
    EXPECT_FALSE(VexloDomain::UserMapping::isProfileIncomplete(*rider));
    ASSERT_TRUE(pump([&] { return !updates().empty(); }));
    const auto sent = updates().front();
    EXPECT_EQ(sent["weight"], 72'499);
    EXPECT_EQ(sent["hrMax"], 185);
    EXPECT_EQ(sent["risksAccepted"], true);
    EXPECT_EQ(sent["weightUnit"], "POUNDS");
}

TEST_F(PARQTest, IncompleteOrOutOfRangeAnswersKeepTheQuestionnaireOpenAndWriteNothing)
{
    const struct {
        const char* what;
        std::function<void(PARQ&)> spoil;
        const char* missing;
    } cases[] = {
        {"no birth date", [](PARQ& q) { q.birthday = Foundation::Date{}; }, "parq_missing_birthday"},
        {"a birth date after today", [](PARQ& q) { q.birthday = today + std::chrono::hours(72); },
         "parq_birthday_future"},
        {"no gender", [](PARQ& q) { q.gender = 2; }, "parq_missing_gender"},
        {"a weight of 0",
         [](PARQ& q) {
             q.weight = Measurement{0, Foundation::Units::grams()};
         },
         "parq_missing_weight"},
        {"a weight beyond 32 bits",
         [](PARQ& q) {
             q.weight = Measurement{3e9, Foundation::Units::grams()};
         },
         "parq_missing_weight"},
        {"no weekly band", [](PARQ& q) { q.trainingHours = -1; }, "parq_missing_hours"},
        {"a band beyond the list", [](PARQ& q) { q.trainingHours = 5; }, "parq_missing_hours"},
        {"an FTP that is no number",
         [](PARQ& q) {
             q.FTP = Measurement{std::nan(""), Foundation::Units::watts()};
         },
         "parq_missing_ftp"},
        {"a heart rate beyond 16 bits",
         [](PARQ& q) {
             q.fcMax = Measurement{40'000, Foundation::Units::framesPerSecond()};
         },
         "parq_missing_fcmax"},
    };
    rider->setRisksAccepted(false);
    const auto weight = rider->weight();
    for (const auto& c : cases) {
        answer();
        c.spoil(*parq);
        parq->saveAnswers();
        EXPECT_EQ(parq->missingAnswer.get(), c.missing) << c.what;
        EXPECT_FALSE(parq->dismissed.get()) << c.what;
        EXPECT_FALSE(rider->risksAccepted()) << c.what;
        EXPECT_EQ(rider->weight(), weight) << c.what;
    }
    store.runMainLoop();
    EXPECT_TRUE(updates().empty());
}

TEST_F(PARQTest, ARecordNotSignedInOnlyAcceptsTheRisks)
{
    answer();
    rider->setLogged(false);
    const auto weight = rider->weight();
    parq->saveAnswers();
    EXPECT_TRUE(rider->risksAccepted());
    EXPECT_EQ(rider->weight(), weight);
    EXPECT_TRUE(parq->dismissed.get());
    store.runMainLoop();
    EXPECT_TRUE(updates().empty());
}

TEST_F(PARQTest, ClosingStoresNothingButTheBandOfTheWeeklyPageOnScreen)
{
    rider->setHoursTraining(1);
    const auto weight = rider->weight();
    parq->loadUserData();
    parq->weight = Measurement{99'000, Foundation::Units::grams()};
    parq->setCurrentPage(2);
    parq->trainingHours = 4;
    parq->dismissQuestionnaire();
    EXPECT_TRUE(parq->dismissed.get());
    EXPECT_EQ(rider->weight(), weight);
    EXPECT_EQ(rider->hoursTraining(), 4);
    parq->loadUserData();
    EXPECT_EQ(parq->weight.get().value, static_cast<double>(weight)) << "a new showing starts from the record";
}

} // namespace
} // namespace VexloQuestionnaire
