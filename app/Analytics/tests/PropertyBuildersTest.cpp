/*
 * Checks the property sets that events and the user profile are built from, comparing them with
 * values written out by hand. Activities, classes and users are made in a test store with known
 * fields, given to the builder, and the resulting map or list is compared, mostly as a whole, so
 * an extra, missing or differently typed entry fails. Other tests cover events built from plain
 * arguments, the order in which a profile reaches the back end, and the rule that tells private
 * entries from others.
 */
#include <chrono>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Analytics/ActivityAnalytics.h"
#include "Analytics/ActivityAnalyticsDelete.h"
#include "Analytics/FiltersSelectedAnalytics.h"
#include "Analytics/IngameFinishAnalytics.h"
#include "Analytics/ListOfClassesAnalytics.h"
#include "Analytics/ManagerAnalytics.h"
#include "Analytics/MediaItemSuperProperty.h"
#include "Analytics/PeopleConstants.h"
#include "Analytics/ProfileAnalytics.h"
#include "Analytics/PropertyPrivacy.h"
#include "Analytics/ShareAnalytics.h"
#include "Domain/CollectionHelpers.h"
#include "Domain/DateTexts.h"
#include "Foundation/Calendar.h"
#include "Foundation/TimeZone.h"
#include "VexloContainer/Activity.h"
#include "VexloContainer/Instructor.h"
#include "VexloContainer/MediaItem.h"
#include "VexloContainer/Sample.h"
#include "VexloContainer/User.h"
#include "support/AnalyticsFixture.h"
#include "support/LogCapture.h"
#include "support/StoreFixture.h"

namespace VexloAnalytics {
namespace {

using VexloContainer::Activity;
using VexloContainer::testing::StoreFixture;
using VexloContainer::testing::uuidFrom;

/// Noon UTC of a day, so its date reads the same in every time zone within twelve hours.
Foundation::Date noonUtc(int year, unsigned month, unsigned day)
{
    return std::chrono::sys_days(std::chrono::year(year) / std::chrono::month(month) / std::chrono::day(day)) +
           std::chrono::hours(12);
}

// Profile dates are stored as milliseconds since 1970, while an activity's start time takes the
// date itself; this converts for the former.
std::int64_t milliseconds(Foundation::Date date)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(date.time_since_epoch()).count();
}

// Provides a store and an activity whose fields are chosen so that stored, converted and computed
// values can be told apart in the results.
class BuildersTest : public ::testing::Test {
protected:
    std::shared_ptr<Activity> activity()
    {
        auto stored = Activity::create(store.main);
        stored->setNameClass("Hills");
        // 2,700,000 ms are sent as 2700 s, so a missing conversion shows.
        stored->setClassDurationMiliseconds(2'700'000);
        stored->setClassUUID(uuidFrom(0xA0));
        stored->setStartTime1970(noonUtc(2026, 3, 14));
        stored->setIntensityPoints(120);
        stored->setCadencePoints(30);
        // Set apart from 120 + 30 = 150 on purpose of the comparison: the activity's own sets send
        // this stored total, the finish event sends the sum.
        stored->setTotalPoints(999);
        stored->setIntensityFactor(0.8F);
        stored->setPulseDevice("HR");
        stored->setCadenceDevice("Cadence");
        // The fraction tells the two forms apart: the full set keeps 250.7, the finish event sends
        // the integer 250, cut off and not rounded to 251.
        stored->setUserUpf(250.7F);
        stored->setUserHRMax(182);
        return stored;
    }
    void addSample(const std::shared_ptr<Activity>& to, std::int64_t timeMiliseconds)
    {
        auto sample = VexloContainer::Sample::create(store.main);
        sample->setTimeMiliseconds(timeMiliseconds);
        to->addToSamples(sample);
    }

    StoreFixture store;
};

// The basic set has 7 entries and the full set adds 7 more. Deleting from the history sends basic
// plus CONTEXT, 8 in all; deleting from the details sends full plus CONTEXT, 15. Choosing a share
// target likewise adds one entry to the full 14.
TEST_F(BuildersTest, ActivityPropertySets)
{
    auto stored = activity();
    const ActivityAnalytics analytics(stored);
    // The formatter takes seconds, hence the division by 1000.
    const auto expectedDate = VexloDomain::DateTexts::formatDayMonthYear(milliseconds(noonUtc(2026, 3, 14)) / 1000);
    const AnalyticsProperties basic{
        {"CLASS_NAME", "Hills"},      {"CLASS_DURATION", 2700.0F}, {"CLASS_ID", "a0a1a2a3-a4a5-a6a7-a8a9-aaabacadaeaf"},
        {"START_DATE", "14/03/2026"}, {"INTENSITY_POINTS", 120},   {"CADENCE_POINTS", 30},
        {"TOTAL_POINTS", 999},
    };
    EXPECT_EQ(expectedDate, "14/03/2026");
    EXPECT_EQ(analytics.basicProperties(), basic);

    auto full = basic;
    // The activity has no samples, so its stress score is 0, and no power device was set, so that
    // entry is sent as an empty text and not left out.
    full.insert({{"TSS", 0.0F},
                 {"INTENSITY_FACTOR", 0.8F},
                 {"DEVICE_ACTIVITY_POWER", ""},
                 {"DEVICE_ACTIVITY_HEARTRATE", "HR"},
                 {"DEVICE_ACTIVITY_CADENCE", "Cadence"},
                 {"FTP", 250.7F},
                 {"HRMAX", 182.0F}});
    EXPECT_EQ(analytics.properties(), full);

    const ActivityAnalyticsDelete fromHistory(stored, true);
    const ActivityAnalyticsDelete fromDetail(stored, false);
    EXPECT_EQ(fromHistory.eventName(), "ACTIVITY_DELETED");
    EXPECT_EQ(fromHistory.properties()->size(), 8U);
    EXPECT_EQ(fromHistory.properties()->at("CONTEXT"), AnalyticsValue("HISTORY"));
    EXPECT_EQ(fromDetail.properties()->size(), 15U);
    EXPECT_EQ(fromDetail.properties()->at("CONTEXT"), AnalyticsValue("DETAILS"));

    const ShareAnalytics share(stored);
    EXPECT_EQ(share.properties(), full);
    const SelectedAShareAnalytics selected(stored, "mail");
    EXPECT_EQ(selected.properties()->size(), 15U);
    EXPECT_EQ(selected.properties()->at("SOCIAL_PACKAGE_NAME"), AnalyticsValue("mail"));
}

// The score is hours × intensity factor² × 100, with the hours read from the sample with the
// greatest time. One hour at 0.8 gives 64, and at 0.7 it gives 49.
TEST_F(BuildersTest, TrainingStressScoreFromTheLatestSample)
{
    auto stored = activity();
    addSample(stored, 1'800'000);
    addSample(stored, 3'600'000); // one hour at IF 0.8: 64
    // Added last but earliest in time: a builder that took the last sample added would work with
    // one second and arrive at almost 0.
    addSample(stored, 1'000);
    EXPECT_EQ(ActivityAnalytics(stored).fullProperties().at("TSS"), AnalyticsValue(64.0F));
    stored->setIntensityFactor(0.7F);
    EXPECT_EQ(ActivityAnalytics(stored).fullProperties().at("TSS"), AnalyticsValue(49.0F));
}

// The caller's extra entries win over computed ones, as TSS shows with its text value. The total
// is 120 + 30 = 150 and not the stored 999.
TEST_F(BuildersTest, FinishEventSendsIntegersAndTheSumOfThePoints)
{
    auto stored = activity();
    const IngameFinishAnalytics finish(stored, 2712, true, {{"CLASS_NAME", "Hills"}, {"TSS", "overridden"}});
    EXPECT_EQ(finish.eventName(), "ACTIVITY");
    EXPECT_EQ(finish.properties(), (AnalyticsProperties{
                                       {"PART_MAIN_SECONDS", 2712},
                                       {"FTP", 250},
                                       {"HRMAX", 182},
                                       {"INTENSITY_POINTS", 120},
                                       {"CADENCE_POINTS", 30},
                                       {"TOTAL_POINTS", 150},
                                       {"IS_POWER_TRAINING", true},
                                       {"INTENSITY_FACTOR", 0.8F},
                                       {"TSS", "overridden"},
                                       {"CLASS_NAME", "Hills"},
                                   }));
}

TEST_F(BuildersTest, ClassProperties)
{
    auto session = VexloContainer::MediaItem::create(store.main);
    session->setTitle("Climb");
    session->setDuration(2'700'000);
    session->setUuid(uuidFrom(0xB0));
    session->setLanguage("EN");
    auto instructor = VexloContainer::Instructor::create(store.main);
    instructor->setName("Ana");

    struct Case {
        std::int64_t level;
        const char* name;
    };
    // Levels 0 to 3 have a name of their own; a value outside that range, above or below, falls
    // back to EASY.
    for (const auto& c : {Case{0, "EASY"}, Case{1, "MEDIUM"}, Case{2, "HARD"}, Case{3, "VERYHARD"}, Case{7, "EASY"},
                          Case{-1, "EASY"}}) {
        session->setLevel(c.level);
        EXPECT_EQ(MediaItemSuperProperty(session, instructor).properties(),
                  (AnalyticsProperties{
                      {"CLASS_NAME", "Climb"},
                      {"CLASS_DURATION", 2700.0},
                      {"CLASS_ID", "b0b1b2b3-b4b5-b6b7-b8b9-babbbcbdbebf"},
                      {"CLASS_INSTRUCTOR_NAME", "Ana"},
                      {"CLASS_LANGUAGE", "EN"},
                      {"CLASS_LEVEL", c.name},
                  }))
            << c.level;
    }

    // A caller's context survives the merge with the class properties.
    auto context = AnalyticsProperties{{"CONTEXT", "CLASS_LIST"}};
    // The two maps share no key, so the result has 1 + 6 = 7 entries. Which side would win for a
    // key held by both is not tested here.
    VexloDomain::CollectionHelpers::append(context, MediaItemSuperProperty(session, instructor).properties());
    EXPECT_EQ(context.at("CONTEXT"), AnalyticsValue("CLASS_LIST"));
    EXPECT_EQ(context.size(), 7U);
}

// A filter that was not given is left out, whereas a filter given as an empty list is sent as an
// empty list. The two must stay distinct in both the filter event and the page event.
TEST(CatalogueAnalyticsTest, FilterSortAndPageProperties)
{
    EXPECT_EQ(FiltersSelectedAnalytics{}.properties(), AnalyticsProperties{});
    EXPECT_EQ((FiltersSelectedAnalytics{std::vector<std::string>{}, std::vector<std::int64_t>{},
                                        std::vector<std::string>{}, std::vector<std::string>{}}
                   .properties()),
              (AnalyticsProperties{{"DIFFICULTY_FILTER", AnalyticsList{}},
                                   {"DURATION_FILTER", AnalyticsList{}},
                                   {"LANGUAGE_FILTER", AnalyticsList{}},
                                   {"INSTRUCTOR_FILTER", AnalyticsList{}}}));
    EXPECT_EQ((FiltersSelectedAnalytics{std::vector<std::string>{"EASY", "HARD"}, std::vector<std::int64_t>{20, 40},
                                        std::nullopt, std::vector<std::string>{"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}}
                   .properties()),
              (AnalyticsProperties{{"DIFFICULTY_FILTER", AnalyticsList{"EASY", "HARD"}},
                                   {"DURATION_FILTER", AnalyticsList{20, 40}},
                                   {"INSTRUCTOR_FILTER", AnalyticsList{"E621E1F8-C36C-495A-93FC-0C247A3E6E5F"}}}));
    EXPECT_EQ((OrderSelectedAnalytics{"duration", false}.properties()),
              (AnalyticsProperties{{"ORDER_NAME", "duration"}, {"ORDER_ASC", false}}));

    // Fields not named in the initializer keep their defaults and add no entry, so only the page
    // number and size remain.
    const auto firstPage = ListOfClassesAnalytics::callToPage({.PAGE_NUMBER = 1, .PAGE_SIZE = 20});
    EXPECT_EQ(firstPage.eventName(), "LIST_CLASSES");
    EXPECT_EQ(firstPage.properties(), (AnalyticsProperties{{"PAGE_NUMBER", 1}, {"PAGE_SIZE", 20}}));
    // Durations are texts here ("30"), while the filter event above takes them as integers (20,
    // 40). The instructor filter is explicitly absent, which leaves 7 entries.
    const auto filtered = ListOfClassesAnalytics::callToPage({.PAGE_NUMBER = 2,
                                                              .PAGE_SIZE = 20,
                                                              .DURATION_FILTER = std::vector<std::string>{"30"},
                                                              .DIFFICULTY_FILTER = std::vector<std::string>{},
                                                              .LANGUAGE_FILTER = std::vector<std::string>{"ENGLISH"},
                                                              .INSTRUCTOR_FILTER = std::nullopt,
                                                              .ORDER_NAME = "title",
                                                              .ORDER_ASC = true});
    EXPECT_EQ(filtered.properties(), (AnalyticsProperties{{"PAGE_NUMBER", 2},
                                                          {"PAGE_SIZE", 20},
                                                          {"DURATION_FILTER", AnalyticsList{"30"}},
                                                          {"DIFFICULTY_FILTER", AnalyticsList{}},
                                                          {"LANGUAGE_FILTER", AnalyticsList{"ENGLISH"}},
                                                          {"ORDER_NAME", "title"},
                                                          {"ORDER_ASC", true}}));
}

TEST(ConnectionAnalyticsTest, ProfileAndThirdPartyEvents)
{
    EXPECT_EQ(ProfileAnalytics::deleteAccountShowAlert().eventName(), "SHOW_ALERT_DELETE_ACCOUNT");
    EXPECT_EQ(ProfileAnalytics::deleteAccountPressOpenURL().eventName(), "OPEN_URL_DELETE_ACCOUNT");
    // These events carry an empty property set, which is not the same as carrying none; the
    // third-party event below has a case with none.
    EXPECT_EQ(ProfileAnalytics::deleteAccountShowAlert().properties(), AnalyticsProperties{});
    EXPECT_EQ(ProfileAnalytics::deleteAccountPressOpenURL().properties(), AnalyticsProperties{});

    struct Case {
        std::optional<bool> strava;
        std::optional<bool> health;
        std::optional<AnalyticsProperties> expected;
    };
    // The first case gives both values, and only the Strava entry is sent. The health value is
    // used when Strava is absent, and with neither there are no properties at all.
    for (const auto& c : {Case{true, false, AnalyticsProperties{{"STRAVA_ACTIVATED", true}}},
                          Case{false, std::nullopt, AnalyticsProperties{{"STRAVA_ACTIVATED", false}}},
                          Case{std::nullopt, true, AnalyticsProperties{{"APPLE_HEALTH_ACTIVATED", true}}},
                          Case{std::nullopt, std::nullopt, std::nullopt}}) {
        const ThirdPartiesAnalytics event(c.strava, c.health);
        EXPECT_EQ(event.eventName(), "THIRD_PARTIES");
        EXPECT_EQ(event.properties(), c.expected);
    }
}

// Adds a fully filled-in user to the store fixture, with a fixed "now" so that the age does not
// depend on the day the tests run.
class PeopleTest : public BuildersTest {
protected:
    std::shared_ptr<VexloContainer::User> rider()
    {
        auto user = VexloContainer::User::create(store.main);
        user->setUuid(uuidFrom(0xC0));
        user->setUsername("rider@vexlo.test");
        user->setFirstName("A");
        user->setSurname("B");
        user->setFtpDate(milliseconds(noonUtc(2025, 6, 15)));
        user->setFtpType("COOPER");
        user->setGender(1);
        // Divided by 1000 with the remainder cut off: 72,500 is sent as 72.
        user->setWeight(72'500);
        // With "now" at 20 January 2026 the fortieth birthday was ten days ago, so the age is 40.
        user->setBirthDate(milliseconds(noonUtc(1986, 1, 10)));
        user->setHoursTraining(3);
        user->setFtp(250.5F);
        user->setFcMax(181);
        return user;
    }
    // The calendar uses the machine's own time zone; the dates are set at noon UTC so that the
    // calendar day stays the same in it.
    const Foundation::Calendar calendar{Foundation::Locale::current(), Foundation::TimeZone::current()};
    const Foundation::Date now = noonUtc(2026, 1, 20);
};

// The list is compared with its order, since the properties are set one after another in that
// order. First name and surname are joined without a space, giving "AB".
TEST_F(PeopleTest, PropertiesFromTheStoredProfileInOrderFromTheEmailAddress)
{
    auto user = rider();
    const std::vector<std::pair<std::string, AnalyticsValue>> expected{
        {"$email", "rider@vexlo.test"},
        {"$name", "AB"},
        {"USER_ID", "c0c1c2c3-c4c5-c6c7-c8c9-cacbcccdcecf"},
        {"USER_FTP_DATE", "15/06/2025"},
        {"USER_FTP_IS_VIRTUAL", "COOPER"},
        {"GENDER", "FEMALE"},
        {"WEIGHT", 72},
        {"AGE", 40},
        {"TRAINING_HOURS", "LEVEL3"},
        {"FTP", 250.5F},
        {"HRMAX", 181},
    };
    EXPECT_EQ(peopleProperties(*user, now, calendar), expected);
}

// Each case changes one field of a fresh user and looks at one key. Values that cannot be named,
// such as gender 7 or training band -1, leave the key out, while an unmatched FTP type falls back
// to VIRTUAL and a weight of 999 becomes 0.
TEST_F(PeopleTest, EdgeValues)
{
    struct Case {
        const char* name;
        std::function<void(VexloContainer::User&)> change;
        std::string key;
        std::optional<AnalyticsValue> expected; // none: left out
    };
    // A birth date of 0 counts as not given and yields age 0; read as a date in 1970 it would
    // yield about 56.
    const std::vector<Case> cases{
        {"no surname", [](auto& u) { u.setSurname(std::nullopt); }, "$name", AnalyticsValue("A")},
        {"light", [](auto& u) { u.setWeight(999); }, "WEIGHT", AnalyticsValue(0)},
        {"unmatched FTP type", [](auto& u) { u.setFtpType("SOMETHING"); }, "USER_FTP_IS_VIRTUAL",
         AnalyticsValue("VIRTUAL")},
        {"empty FTP type", [](auto& u) { u.setFtpType(""); }, "USER_FTP_IS_VIRTUAL", AnalyticsValue("VIRTUAL")},
        {"male", [](auto& u) { u.setGender(0); }, "GENDER", AnalyticsValue("MALE")},
        {"gender out of range", [](auto& u) { u.setGender(7); }, "GENDER", std::nullopt},
        {"unanswered training band", [](auto& u) { u.setHoursTraining(-1); }, "TRAINING_HOURS", std::nullopt},
        {"no birth date", [](auto& u) { u.setBirthDate(0); }, "AGE", AnalyticsValue(0)},
        {"no user name", [](auto& u) { u.setUsername(std::nullopt); }, "$email", std::nullopt},
    };
    for (const auto& c : cases) {
        auto user = rider();
        c.change(*user);
        // Stays empty when the key does not occur, which is how a case expects a property to be
        // left out.
        std::optional<AnalyticsValue> found;
        for (const auto& [key, value] : peopleProperties(*user, now, calendar)) {
            if (key == c.key) {
                found = value;
            }
        }
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

// The 14 calls are one identify, 11 properties and two resets. Identify has to come first so that
// the properties are attached to this rider, and each logout resets, even when repeated.
TEST_F(PeopleTest, SetupPeopleIdentifiesThenSetsEveryPropertyAndLogoutResets)
{
    testing::AnalyticsFixture analytics;
    analytics.managerWithRecorder();
    // The capture starts before the profile is sent, so errors logged along the way are counted in
    // the last check.
    const testing::LogCapture log;
    auto user = rider();
    ManagerAnalytics::setupPeople(*user, *analytics.instance);
    ManagerAnalytics::logout(*analytics.instance);
    ManagerAnalytics::logout(*analytics.instance);
    analytics.scheduler.runUntilIdle();

    const auto calls = analytics.recorder->calls();
    ASSERT_EQ(calls.size(), 14U);
    EXPECT_EQ(calls.front(), "identify:c0c1c2c3-c4c5-c6c7-c8c9-cacbcccdcecf");
    EXPECT_EQ(calls[1], "set:$email");
    EXPECT_EQ(calls[2], "set:$name");
    EXPECT_EQ(calls[11], "set:HRMAX");
    EXPECT_EQ(calls[12], "reset");
    EXPECT_EQ(calls[13], "reset");
    // The address under "$email" is the one entry the privacy rule would hold back that is sent on
    // purpose; nothing else in the profile may match the rule.
    for (const auto& [key, value] : analytics.recorder->people()) {
        if (key != "$email") {
            EXPECT_FALSE(PropertyPrivacy::isPrivate(key, value)) << key;
        }
    }
    EXPECT_EQ(log.errors(), 0);
}

// An entry is private by its key, whatever the value (an empty password or the number 1 still
// counts), or by an e-mail address in its value, also inside a list or a nested map. An "@" alone
// is not enough: "Hills @ dawn", "@rider" and "rider@localhost", which has no dot after the "@",
// all pass.
TEST(PropertyPrivacyTest, EmailAddressesTokensAndPasswordsAreKeptBack)
{
    struct Case {
        const char* key;
        AnalyticsValue value;
        bool isPrivate;
    };
    const std::vector<Case> cases{
        {"$email", "x", true},
        {"USER_EMAIL", 1, true},
        {"accessToken", "abc", true},
        {"PASSWORD", "", true},
        {"NOTE", "rider@vexlo.test", true},
        {"LIST", AnalyticsList{"fine", "a.b@c.de"}, true},
        {"NESTED", AnalyticsProperties{{"inner", "x@y.org"}}, true},
        {"CLASS_NAME", "Hills @ dawn", false},
        {"HANDLE", "@rider", false},
        {"HOST", "rider@localhost", false},
        {"CLASS_DURATION", 2700.0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PropertyPrivacy::isPrivate(c.key, c.value), c.isPrivate) << c.key;
    }
}

} // namespace
} // namespace VexloAnalytics
