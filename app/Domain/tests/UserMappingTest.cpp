/*
 * Checks the conversion between API records and stored objects in both directions, together with
 * what is derived from a stored user: completeness, date of birth, age and weight. The fixture
 * gives each test its own store with one `User`; the profile tests fill it with `updateFromDTO`,
 * often change single fields through the setters, then read it back with `toUserDTO` or ask a rule
 * function. A profile conversion returns either a value or an error naming the field that did not
 * fit, so both outcomes are examined.
 */
#include <gtest/gtest.h>

#include "Domain/RecordConversion.h"
#include "Domain/UserMapping.h"
#include "VexloContainer/LoginData.h"
#include "VexloContainer/User.h"
#include "support/Records.h"
#include "support/StoreFixture.h"

namespace VexloDomain {
namespace {

using namespace UserMapping;
using VexloApiUser::UserDTO;
using VexloContainer::User;

// A profile that counts as complete, so a test can spoil one field and know that this field alone
// changed the outcome. `logged` keeps its default here.
UserDTO completeProfile()
{
    UserDTO record;
    record.metricWeight = UserDTO::MetricWeight::lb;
    record.hoursTraining = UserDTO::HoursTraining::from5To8Hours;
    record.uuid = testing::uuid(9);
    record.username = "rider@vexlo.test";
    record.firstName = "Ana";
    record.surname = "Ruiz";
    record.gender = 1;
    record.fcMax = 185;
    record.birthDate = 631'152'000'000;
    record.weight = 68'000;
    record.level = "PRO";
    record.avatarURL = testing::url("https://media.example/avatar.png");
    record.risksAccepted = true;
    record.ftp = 250.5F;
    record.virtualFtp = 240.0F;
    record.ftpType = UserDTO::FtpType::COOPER;
    record.ftpDate = 1'700'000'000'000;
    record.roles = {"rider"};
    return record;
}

class UserMappingTest : public ::testing::Test {
protected:
    // Has to stay above `user`, whose initialiser reads `store.main`; members are built in
    // declaration order.
    VexloContainer::testing::StoreFixture store;
    std::shared_ptr<User> user = User::create(store.main);
};

TEST_F(UserMappingTest, TheProfileGoesIntoTheStoreAndBackUnchanged)
{
    const auto record = completeProfile();
    ASSERT_TRUE(updateFromDTO(*user, record).has_value());
    // The two enums are stored as numbers, `lb` as 1 and `from5To8Hours` as 3, while `ftpType` is
    // stored by its name.
    EXPECT_EQ(user->metricWeight(), 1);
    EXPECT_EQ(user->hoursTraining(), 3);
    EXPECT_EQ(user->gender(), 1);
    EXPECT_EQ(user->ftpType(), "COOPER");
    EXPECT_EQ(user->avatarURL(), "https://media.example/avatar.png");
    EXPECT_EQ(user->roles(), std::vector<std::string>{"rider"});
    EXPECT_FALSE(isProfileIncomplete(*user));

    auto back = toUserDTO(*user).value();
    // Roles reach the store but `toUserDTO` does not hand them out, so they are put back by hand
    // before the whole records are compared.
    EXPECT_TRUE(back.roles.empty());
    back.roles = record.roles;
    EXPECT_EQ(back, record);

    // The record passed in has no roles, yet the result has them: `update` takes `logged` from the
    // record and the roles from the stored user.
    auto kept = record;
    kept.logged = true;
    kept.roles.clear();
    const auto updated = update(kept, *user).value();
    EXPECT_TRUE(updated.logged);
    EXPECT_EQ(updated.roles, std::vector<std::string>{"rider"});
}

TEST_F(UserMappingTest, AbsentValuesClearOrDefaultAndTheBandIsNeverInvented)
{
    ASSERT_TRUE(updateFromDTO(*user, completeProfile()).has_value());
    // Only the uuid is set, so this update must overwrite what the complete profile left behind:
    // texts become absent and dates become 0.
    UserDTO sparse;
    sparse.uuid = testing::uuid(9);
    ASSERT_TRUE(updateFromDTO(*user, sparse).has_value());
    EXPECT_FALSE(user->firstName() || user->surname() || user->username() || user->level() || user->avatarURL());
    EXPECT_EQ(user->birthDate(), 0);
    EXPECT_EQ(user->ftpDate(), 0);
    // No band in the record stores "nothing", which is an answer.
    EXPECT_EQ(user->hoursTraining(), 0);

    // Both stand for no answer: 65535 is what -1 becomes as an unsigned 16-bit number. Unlike a
    // stored 0, they make the profile incomplete.
    for (const std::int64_t unanswered : {std::int64_t{-1}, std::int64_t{65535}}) {
        user->setHoursTraining(unanswered);
        EXPECT_FALSE(toUserDTO(*user)->hoursTraining.has_value());
        EXPECT_TRUE(isProfileIncomplete(*user));
    }
    // 9 is neither a band nor a mark for no answer, so it reads as `less3Hours`.
    user->setHoursTraining(9);
    EXPECT_EQ(toUserDTO(*user)->hoursTraining, UserDTO::HoursTraining::less3Hours);
    // Names are matched exactly, case included: "COOPER" survives the round trip above, but
    // "cooper" falls back to `VIRTUAL`.
    for (const char* text : {"", "cooper", "Unknown"}) {
        user->setFtpType(text);
        EXPECT_EQ(toUserDTO(*user)->ftpType, UserDTO::FtpType::VIRTUAL) << text;
    }
    user->setMetricWeight(5);
    EXPECT_EQ(toUserDTO(*user)->metricWeight, UserDTO::MetricWeight::kg);
}

TEST_F(UserMappingTest, CompletenessRules)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough because none of the lambdas below captures anything.
        void (*change)(User&);
        bool incomplete;
    };
    for (const auto& [name, change, incomplete] : std::vector<Case>{
             {"complete", [](User&) {}, false},
             {"risks", [](User& u) { u.setRisksAccepted(false); }, true},
             {"weight", [](User& u) { u.setWeight(0); }, true},
             {"fcMax", [](User& u) { u.setFcMax(0); }, true},
             {"ftp", [](User& u) { u.setFtp(0); }, true},
             {"virtualFtp", [](User& u) { u.setVirtualFtp(0); }, false},
             {"birthDate", [](User& u) { u.setBirthDate(0); }, true},
             {"band nothing", [](User& u) { u.setHoursTraining(0); }, false},
         }) {
        // Refills the shared user in each round; otherwise the cleared `risksAccepted` of the
        // second case would make all later ones incomplete.
        ASSERT_TRUE(updateFromDTO(*user, completeProfile()).has_value());
        change(*user);
        EXPECT_EQ(isProfileIncomplete(*user), incomplete) << name;
    }
}

TEST_F(UserMappingTest, BirthDateAgeAndWeight)
{
    // Milliseconds are cut to whole seconds towards zero: 1999 gives 1 s, and -1500 gives -1 s
    // where rounding down would give -2 s.
    user->setBirthDate(1999);
    EXPECT_EQ(dateOfBirth(*user), Foundation::Date(std::chrono::seconds(1)));
    user->setBirthDate(-1500);
    EXPECT_EQ(dateOfBirth(*user), Foundation::Date(std::chrono::seconds(-1)));
    // Storing cuts towards zero as well, but at the millisecond: -2'500'700 µs is -2500.7 ms and
    // becomes -2500.
    setDateOfBirth(*user, Foundation::Date(std::chrono::microseconds(-2'500'700)));
    EXPECT_EQ(user->birthDate(), -2500);

    // The birth date below is midnight UTC. In a time zone west of that it would fall on 31
    // December 1989 and move the birthday.
    const Foundation::Calendar calendar(Foundation::Locale("en_US"), Foundation::TimeZone::utc());
    setDateOfBirth(*user, testing::at(631'152'000'000));                 // 1990-01-01
    EXPECT_EQ(age(*user, testing::at(1'261'526'400'000), calendar), 19); // 2009-12-23
    EXPECT_EQ(age(*user, testing::at(1'262'304'000'000), calendar), 20); // 2010-01-01
    // No birth date stored is no age, not the years since 1970.
    user->setBirthDate(0);
    // Counting from 1970 would give 40 here.
    EXPECT_EQ(age(*user, testing::at(1'262'304'000'000), calendar), 0);

    // The store holds grams, so 68'500 reads as 68.5 kg.
    user->setWeight(68'500);
    EXPECT_EQ(weightMeasurement(*user).converted(Foundation::Units::kilograms()).value, 68.5);
}

TEST_F(UserMappingTest, ValuesThatDoNotFitAreRefused)
{
    auto record = completeProfile();
    record.gender = 70'000;
    // Differs from the profile's "Ana", so finding it again shows that the refused update did not
    // write the name before it failed.
    user->setFirstName("Kept");
    const auto refused = updateFromDTO(*user, record);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error().field, "gender");
    EXPECT_EQ(user->firstName(), "Kept");

    // The store accepts 40'000; the refusal comes only when the user is converted to a record.
    user->setFcMax(40'000);
    EXPECT_EQ(toUserDTO(*user).error().field, "fcMax");
    // Restores a value that fits, so that `fcMax` cannot be the field reported for the next
    // conversion.
    user->setFcMax(180);
    user->setAvatarURL("no address");
    EXPECT_EQ(toUserDTO(*user).error().field, "avatarURL");
}

TEST_F(UserMappingTest, TokenValues)
{
    auto stored = VexloContainer::LoginData::create(store.main);
    // Left over from an earlier sign-in, as it were: the record has no id token, and the update
    // must clear this one.
    stored->setIdToken("old");
    VexloApiUser::LoginDataDTO record;
    record.accessToken = "a";
    record.refreshToken = "r";
    record.expiresIn = 300;
    record.refreshExpiresIn = 1800;
    updateFromDTO(*stored, record);
    EXPECT_EQ(stored->accessToken(), "a");
    EXPECT_EQ(stored->refreshToken(), "r");
    EXPECT_EQ(stored->expiresIn(), 300);
    EXPECT_EQ(stored->refreshExpiresIn(), 1800);
    EXPECT_FALSE(stored->idToken().has_value());
}

} // namespace
} // namespace VexloDomain
