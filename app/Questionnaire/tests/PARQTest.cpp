#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "Domain/UserMapping.h"
#include "Profile/ProfileView.h"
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
        parq = PARQ::make(
            {.user = rider, .userService = counting, .context = store.main, .isAfterToday = [](Foundation::Date date) {
                 return date > today;
             }});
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

/// The profile screen and the questionnaire over the one stored rider and a real user service,
/// against the local service, as the program has them when the start-up raises the questionnaire
/// over the profile row: the profile is never left, so an edit opened there stays open.
class ProfileUnderQuestionnaireTest : public PARQTest {
protected:
    void SetUp() override
    {
        PARQTest::SetUp();
        profile = VexloProfile::ProfileView::make({.userService = counting,
                                                   .context = store.main,
                                                   .setNotLogged = {},
                                                   .sendEvent = [](const auto&) {},
                                                   .openInBrowser = {},
                                                   .deleteAccountURL = std::nullopt,
                                                   .isAfterToday = [](Foundation::Date date) { return date > today; }},
                                                  store.scheduler);
    }

    /// The profile shown and its download of the profile back (it rewrites the record).
    void appear()
    {
        int downloads = 0;
        auto subscription = profiles->user.publisher().sink([&downloads](const auto&) { ++downloads; });
        profile->onAppearLoad();
        ASSERT_TRUE(pump([&] { return downloads > 1; }));
        store.runMainLoop();
    }

    /// `change` made to the stored record and saved: the profile, not editing, shows it.
    void storeRecord(const std::function<void(VexloContainer::User&)>& change)
    {
        change(*rider);
        ASSERT_TRUE(store.main->save());
        store.runMainLoop();
    }

    /// Waits until one more update than `before` has ended, and its answer has been taken in.
    void waitForUpdate(int before)
    {
        ASSERT_TRUE(pump([&] { return counting->ended > before; }));
        store.runMainLoop();
    }

    /// The questionnaire's answers saved.
    void answerQuestionnaire()
    {
        answer();
        const auto before = counting->ended;
        parq->saveAnswers();
        ASSERT_TRUE(parq->dismissed.get());
        waitForUpdate(before);
    }

    std::shared_ptr<VexloProfile::ProfileView> profile;
};

using Expected = std::map<std::string, nlohmann::json>;

/// What the questionnaire's answers send, field by field.
const Expected answers{
    {"birthDate", 631'152'000'000},    {"gender", "FEMALE"}, {"weight", 72'499}, {"weightUnit", "POUNDS"},
    {"weeklyTrainingLevel", "LEVEL2"}, {"ftp", 250.0},       {"hrMax", 185}};

/// An edit left open on the profile while the questionnaire saves over it: the form then shows
/// the questionnaire's answers in every field the rider has not touched, and the profile's save
/// writes only what the rider changed in that edit, so the service and the store keep the
/// answers. Mend: the form ignored the store while editing and its save wrote every field, and
/// so sent the figures from before the questionnaire (weight 0, FTP 0, band LEVEL0), which made
/// the profile incomplete again.
TEST_F(ProfileUnderQuestionnaireTest, AnOpenEditKeepsTheQuestionnairesAnswersAndWritesOnlyTheRidersChanges)
{
    struct Case {
        const char* name;
        /// The rider's changes in the form before the questionnaire comes up, and after it.
        std::function<void(VexloProfile::ProfileView&)> before;
        std::function<void(VexloProfile::ProfileView&)> after;
        /// What the profile's save sends beyond (or over) the questionnaire's answers.
        Expected changed;
    };
    const std::vector<Case> cases{
        {"nothing touched before, the first name after",
         nullptr,
         [](VexloProfile::ProfileView& view) { view.firstname = "Renamed"; },
         {{"firstName", "Renamed"}}},
        {"the weight changed before, the FTP after",
         [](VexloProfile::ProfileView& view) {
             view.weight = Measurement{65'000, Foundation::Units::grams()};
         },
         [](VexloProfile::ProfileView& view) {
             view.UPF = Measurement{300, Foundation::Units::watts()};
         },
         {{"weight", 65'000}, {"ftp", 300.0}}},
    };
    for (const auto& testCase : cases) {
        SCOPED_TRACE(testCase.name);
        // A new rider's record: no figures yet.
        appear();
        storeRecord([](VexloContainer::User& user) {
            user.setWeight(0);
            user.setFtp(0);
            user.setHoursTraining(0);
            user.setFcMax(0);
            user.setBirthDate(0);
            user.setGender(0);
            user.setMetricWeight(0);
        });
        ASSERT_EQ(profile->weight.get().value, 0);
        profile->editButton();
        ASSERT_TRUE(profile->isEditing.get());
        if (testCase.before) {
            testCase.before(*profile);
        }
        service().clearRecorded();

        answerQuestionnaire();
        const auto afterQuestionnaire = updates();
        ASSERT_EQ(afterQuestionnaire.size(), 1U);
        for (const auto& [key, value] : answers) {
            EXPECT_EQ(afterQuestionnaire[0][key], value) << "the questionnaire sent " << key;
        }
        // The form, still open, shows the answers where the rider has not typed.
        ASSERT_TRUE(profile->isEditing.get()) << "the questionnaire over the profile ends no edit";
        EXPECT_EQ(profile->fcMax.get().value, 185);
        EXPECT_EQ(profile->hoursTraining.get(), 2);
        EXPECT_EQ(profile->birthday.get(), birth1990);
        EXPECT_EQ(profile->unitMass.get(), Foundation::Units::poundsMass());
        EXPECT_EQ(profile->weight.get().value, testCase.before ? 65'000 : 72'499)
            << "a touched field keeps the rider's";

        if (testCase.after) {
            testCase.after(*profile);
        }
        const auto before = counting->ended;
        profile->saveFromBar();
        waitForUpdate(before);
        EXPECT_EQ(profile->messageError.get(), "");
        const auto sent = updates();
        ASSERT_EQ(sent.size(), 2U);
        auto expected = answers;
        for (const auto& [key, value] : testCase.changed) {
            expected[key] = value;
        }
        for (const auto& [key, value] : expected) {
            EXPECT_EQ(sent[1][key], value) << "the profile's save sent " << key;
        }
        EXPECT_EQ(sent[1]["risksAccepted"], true);
        // The store ends holding the same.
        EXPECT_EQ(rider->weight(), expected["weight"].get<std::int64_t>());
        EXPECT_EQ(rider->ftp(), expected["ftp"].get<float>());
        EXPECT_EQ(rider->fcMax(), 185);
        EXPECT_EQ(rider->hoursTraining(), 2);
        EXPECT_EQ(rider->birthDate(), 631'152'000'000);
        EXPECT_EQ(rider->gender(), 1);
        EXPECT_EQ(rider->metricWeight(), 1);
        EXPECT_TRUE(rider->risksAccepted());
        if (testCase.changed.contains("firstName")) {
            EXPECT_EQ(rider->firstName(), "Renamed");
        }
    }
}

/// An edit that changed one field writes that field alone: the record keeps its own figures for
/// the others, here the band the questionnaire's weekly page wrote into it while the edit was
/// open (in memory, as closing the questionnaire keeps it) and the first name as the record spells
/// it, not as the form shows it.
TEST_F(ProfileUnderQuestionnaireTest, AnEditThatChangedOneFieldWritesThatFieldAlone)
{
    appear();
    storeRecord([](VexloContainer::User& user) {
        user.setHoursTraining(1);
        user.setFirstName(std::string("ángela"));
    });
    ASSERT_EQ(profile->firstname.get(), "Ángela") << "shown capitalised";
    const auto shownBand = profile->hoursTraining.get();
    profile->editButton();

    parq->loadUserData();
    parq->setCurrentPage(2);
    parq->trainingHours = 4;
    parq->dismissQuestionnaire();
    ASSERT_EQ(rider->hoursTraining(), 4);
    EXPECT_EQ(profile->hoursTraining.get(), shownBand) << "nothing was stored: nothing to show";

    service().clearRecorded();
    profile->surname = "Only";
    const auto before = counting->ended;
    profile->saveFromBar();
    waitForUpdate(before);
    EXPECT_EQ(rider->surname(), "Only");
    EXPECT_EQ(rider->hoursTraining(), 4) << "the record's band, not the form's older one";
    EXPECT_EQ(rider->firstName(), "ángela") << "an untouched name is not rewritten as the form shows it";
    const auto sent = updates();
    ASSERT_EQ(sent.size(), 1U);
    EXPECT_EQ(sent[0]["surname"], "Only");
    EXPECT_EQ(sent[0]["weeklyTrainingLevel"], "LEVEL4");
    EXPECT_EQ(sent[0]["firstName"], "ángela");
}

} // namespace
} // namespace VexloQuestionnaire
