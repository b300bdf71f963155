/*
 * Checks how the records of the user API are read from JSON and written back: token replies, the
 * forgotten-password reply, users and token payloads. Two small helpers run each value through the
 * project's decoder or encoder, and the tests compare the result with a record or a JSON object.
 * Much of the work lies in telling apart members that may be absent, members that fall back to a
 * default, and members whose bad value refuses the whole reply.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "VexloApiUser/ForgotPasswordResponse.h"
#include "VexloApiUser/LoginDataDTO.h"
#include "VexloApiUser/UserDTO.h"
#include "VexloApiUser/VexloJWTPayload.h"
#include "VexloHttpFetcher/VexloDecoder.h"
#include "VexloHttpFetcher/VexloEncoder.h"

namespace VexloApiUser {
namespace {

using nlohmann::json;

// The value is turned into text first, so parsing is tested along with decoding. The expected is
// returned unopened, which lets a test look at a refusal as well as at a result.
template <class T>
std::expected<T, VexloHttpFetcher::DecodingError> decodeJson(const json& value)
{
    return VexloHttpFetcher::VexloDecoder().decode<T>(value.dump());
}

template <class T>
json encodeJson(const T& value)
{
    // value() throws when encoding fails, so such a failure ends the test instead of passing
    // unnoticed.
    return VexloHttpFetcher::VexloEncoder().encodeToJson(value).value();
}

// The smallest token reply that decodes: taking away either token makes it fail.
const json kTokens = {{"access_token", "a.b.c"}, {"refresh_token", "r.s.t"}};

TEST(LoginDataDTOTest, DecodesTheTokenReplyWithItsDefaults)
{
    auto minimal = decodeJson<LoginDataDTO>(kTokens);
    ASSERT_TRUE(minimal) << minimal.error().description();
    // The record is filled by position, so these values follow the order of its fields. Absent
    // numbers become 0, while absent texts stay unset.
    EXPECT_EQ(*minimal, (LoginDataDTO{std::nullopt, 0, 0, 0, "r.s.t", std::nullopt, "a.b.c", std::nullopt}));

    json full = kTokens;
    full.update({{"expires_in", 300},
                 {"refresh_expires_in", 1800},
                 {"not-before-policy", 7},
                 {"token_type", "Bearer"},
                 {"id_token", "i.d.t"},
                 {"session_state", "s1"},
                 {"scope", "openid"},
                 {"not_before_policy", 9}});
    auto decoded = decodeJson<LoginDataDTO>(full);
    ASSERT_TRUE(decoded);
    // The 7 comes from "not-before-policy". The similar name with underscores carries 9 and must
    // be ignored, as "scope" is.
    EXPECT_EQ(*decoded, (LoginDataDTO{"s1", 1800, 7, 300, "r.s.t", "Bearer", "a.b.c", "i.d.t"}));
}

TEST(LoginDataDTOTest, RefusesRepliesWithoutTokensOrWithBadValues)
{
    // The last three cases are a number written as text, 2147483648, which is one more than a
    // signed 32-bit integer can hold, and a reply that is not an object.
    const std::vector<json> bad = {
        {{"access_token", "a.b.c"}},                             // no refresh token
        {{"refresh_token", "r.s.t"}},                            // no access token
        {{"access_token", nullptr}, {"refresh_token", "r.s.t"}}, // null is absent
        {{"access_token", 12}, {"refresh_token", "r.s.t"}},      // wrong type
        json::parse(R"({"access_token":"a","refresh_token":"r","expires_in":"300"})"),
        json::parse(R"({"access_token":"a","refresh_token":"r","expires_in":2147483648})"),
        json::array(),
    };
    for (const auto& reply : bad) {
        EXPECT_FALSE(decodeJson<LoginDataDTO>(reply)) << reply.dump();
    }
}

TEST(LoginDataDTOTest, EncodesSevenKeysWithoutTheLifetime)
{
    const LoginDataDTO tokens{std::nullopt, 1800, 0, 300, "r.s.t", std::nullopt, "a.b.c", std::nullopt};
    const auto encoded = encodeJson(tokens);
    // The lifetime of 300 is missing although it was set. Unset texts are written as null here, so
    // all seven keys appear whatever the record holds.
    EXPECT_EQ(encoded, (json{{"access_token", "a.b.c"},
                             {"refresh_token", "r.s.t"},
                             {"refresh_expires_in", 1800},
                             {"not-before-policy", 0},
                             {"token_type", nullptr},
                             {"id_token", nullptr},
                             {"session_state", nullptr}}));
    // Because the lifetime was not written, reading the result back gives the default 0 and not
    // 300. A round trip is therefore not lossless.
    EXPECT_EQ(decodeJson<LoginDataDTO>(encoded)->expiresIn, 0);
    EXPECT_EQ(LoginDataDTO::codingKey("not-before-policy"), LoginDataDTO::CodingKeys::notBeforePolicy);
    EXPECT_FALSE(LoginDataDTO::codingKey("not_before_policy"));
    EXPECT_EQ(LoginDataDTO::stringValue(LoginDataDTO::CodingKeys::sessionState), "session_state");
}

TEST(ForgotPasswordResponseTest, ResultIsOptional)
{
    EXPECT_EQ(decodeJson<ForgotPasswordResponse>(json{{"result", "EMAIL_SENT"}})->result, "EMAIL_SENT");
    EXPECT_FALSE(decodeJson<ForgotPasswordResponse>(json{{"result", nullptr}})->result);
    // An unset result is left out entirely, unlike the unset texts of LoginDataDTO, which become
    // null.
    EXPECT_EQ(encodeJson(ForgotPasswordResponse{}), json::object());
    EXPECT_EQ(encodeJson(ForgotPasswordResponse{"EMAIL_SENT"}), (json{{"result", "EMAIL_SENT"}}));
}

// The base for the user tests below, which merge further members into it. A user without a uuid is
// refused.
const json kUuidOnly = {{"uuid", "4d88bcec-8ec9-5460-b148-4797504b0703"}};

TEST(UserDTOTest, AReplyWithOnlyTheUuidDecodesWithDefaults)
{
    const auto user = decodeJson<UserDTO>(kUuidOnly);
    ASSERT_TRUE(user) << user.error().description();
    EXPECT_TRUE(user->logged);
    EXPECT_EQ(user->metricWeight, UserDTO::MetricWeight::kg);
    // Without the member the training level is unset. That differs from an unknown text such as
    // "LEVEL7", which gives the value nothing.
    EXPECT_FALSE(user->hoursTraining);
    EXPECT_EQ(user->gender, 0);
    EXPECT_EQ(user->fcMax, 0);
    EXPECT_EQ(user->weight, 0);
    EXPECT_EQ(user->birthDate, 0);
    EXPECT_EQ(user->ftpDate, 0);
    EXPECT_EQ(user->ftpType, UserDTO::FtpType::VIRTUAL);
    EXPECT_TRUE(user->roles.empty());
    EXPECT_FALSE(user->risksAccepted);
}

TEST(UserDTOTest, LenientAndStrictMembers)
{
    // Each case lists the members to add to the uuid, whether the reply should decode, and a check
    // on the result. Cases that should be refused have no check.
    struct Case {
        json members;
        bool decodes;
        std::function<void(const UserDTO&)> check;
    };
    // Lenient members fall back: gender ignores case but reads the number 1 as 0, and weightUnit
    // takes "POUNDS" but turns "pounds" or a number into kg. Strict members refuse the whole
    // reply, as with a number for ftpType, an hrMax of 40000 or a malformed address.
    const std::vector<Case> cases = {
        {{{"gender", "female"}}, true, [](const UserDTO& u) { EXPECT_EQ(u.gender, 1); }},
        {{{"gender", "FEMALE"}}, true, [](const UserDTO& u) { EXPECT_EQ(u.gender, 1); }},
        {{{"gender", 1}}, true, [](const UserDTO& u) { EXPECT_EQ(u.gender, 0); }},
        {{{"weeklyTrainingLevel", "LEVEL7"}},
         true,
         [](const UserDTO& u) { EXPECT_EQ(u.hoursTraining, UserDTO::HoursTraining::nothing); }},
        {{{"weeklyTrainingLevel", "LEVEL3"}},
         true,
         [](const UserDTO& u) { EXPECT_EQ(u.hoursTraining, UserDTO::HoursTraining::from5To8Hours); }},
        {{{"weightUnit", "pounds"}},
         true,
         [](const UserDTO& u) { EXPECT_EQ(u.metricWeight, UserDTO::MetricWeight::kg); }},
        {{{"weightUnit", "POUNDS"}},
         true,
         [](const UserDTO& u) { EXPECT_EQ(u.metricWeight, UserDTO::MetricWeight::lb); }},
        {{{"weightUnit", 1}}, true, [](const UserDTO& u) { EXPECT_EQ(u.metricWeight, UserDTO::MetricWeight::kg); }},
        {{{"ftpType", "COOPER"}, {"ftp", 250.5}, {"hrMax", 190}},
         true,
         [](const UserDTO& u) {
             EXPECT_EQ(u.ftpType, UserDTO::FtpType::COOPER);
             EXPECT_FLOAT_EQ(u.ftp, 250.5F);
             EXPECT_EQ(u.fcMax, 190);
         }},
        {{{"hrMax", 40000}}, false, nullptr},
        {{{"ftpType", 3}}, false, nullptr},
        {{{"avatarUrl", "not a url"}}, false, nullptr},
        {{{"firstName", 5}}, false, nullptr},
        {{{"uuid", "nope"}}, false, nullptr},
    };
    for (const auto& c : cases) {
        json reply = kUuidOnly;
        // update replaces members of the same name, which is how the case with the bad uuid
        // overrides the good one.
        reply.update(c.members);
        const auto user = decodeJson<UserDTO>(reply);
        ASSERT_EQ(user.has_value(), c.decodes) << reply.dump();
        // The check may be empty, and calling an empty std::function throws.
        if (user && c.check) {
            c.check(*user);
        }
    }
    // A user name does not make up for the missing uuid.
    EXPECT_FALSE(decodeJson<UserDTO>(json{{"username", "rider@vexlo.test"}}));
}

TEST(UserDTOTest, EncodingAndUpdateBodyLeaveOutWhatTheServerOwns)
{
    json reply = kUuidOnly;
    reply.update({{"username", "rider@vexlo.test"},
                  {"roles", {"admin"}},
                  {"level", "PRO"},
                  {"avatarUrl", "https://media.vexlo.test/a.png"},
                  {"weeklyTrainingLevel", "LEVEL2"}});
    auto user = decodeJson<UserDTO>(reply).value();
    // 7 matches no known gender, so this tests the fallback on writing: both forms below must say
    // "MALE".
    user.gender = 7;
    const auto encoded = encodeJson(user);
    // The count includes members written as null. The next check names the ones that must be
    // missing, which a count cannot tell.
    EXPECT_EQ(encoded.size(), 15U) << encoded.dump();
    EXPECT_FALSE(encoded.contains("roles") || encoded.contains("level") || encoded.contains("avatarUrl"));
    EXPECT_EQ(encoded["gender"], "MALE");
    // The object is const, and there operator[] requires the key to exist, so this relies on
    // surname being written even when it is unset.
    EXPECT_EQ(encoded["surname"], nullptr);
    EXPECT_EQ(encoded["weeklyTrainingLevel"], "LEVEL2");

    // The update body follows another rule than the encoder: unset texts are left out instead of
    // written as null, while 0 and false are still sent.
    const auto body = user.dictionaryRepresentation();
    EXPECT_FALSE(body.contains("surname") || body.contains("firstName"));
    EXPECT_EQ(body["gender"], "MALE");
    // The reply held this uuid in lower case; the body writes it in upper case.
    EXPECT_EQ(body["uuid"], "4D88BCEC-8EC9-5460-B148-4797504B0703");
    EXPECT_EQ(body["birthDate"], 0);
    EXPECT_EQ(body["risksAccepted"], false);
}

TEST(UserDTOTest, EnumerationLookups)
{
    // The lookups differ in strictness. Gender ignores case and falls back to male, whereas the
    // FTP type must match exactly, so "cooper" gives VIRTUAL.
    EXPECT_EQ(UserDTO::getGender("Female"), UserDTO::Gender::female);
    EXPECT_EQ(UserDTO::getGender("x"), UserDTO::Gender::male);
    EXPECT_EQ(UserDTO::getFTPType("cooper"), UserDTO::FtpType::VIRTUAL);
    EXPECT_EQ(UserDTO::getFTPType("activity_30M"), UserDTO::FtpType::activity_30M);
    EXPECT_EQ(UserDTO::getHoursTraining("LEVEL4"), UserDTO::HoursTraining::moreThat8Hours);
    EXPECT_EQ(UserDTO::stringForApi(UserDTO::HoursTraining::less3Hours), "LEVEL1");
    EXPECT_EQ(UserDTO::description(UserDTO::MetricWeight::lb), "lb");
    // Looking up by number has no fallback: a value without a case gives an empty result.
    EXPECT_FALSE(UserDTO::ftpTypeFromRawValue(6));
    // The JSON name and the field name differ here, so the lookup goes by the JSON name, and again
    // the case counts.
    EXPECT_EQ(UserDTO::codingKey("hrMax"), UserDTO::CodingKeys::fcMax);
    EXPECT_FALSE(UserDTO::codingKey("hrmax"));
}

TEST(VexloJWTPayloadTest, ReadsNestedRolesAndAudienceAsTextOrList)
{
    // Some entries are decoys: the "other" list, the "web" client and the spelling
    // "allowed_origins". None of them may show up in the payload.
    const json claims = {{"exp", 1765000000},
                         {"aud", "account"},
                         {"azp", "vexlo-fitness"},
                         {"realm_access", {{"roles", {"a", "b"}}, {"other", {"c"}}}},
                         {"resource_access", {{"account", {{"roles", {"view"}}}}, {"web", {{"roles", {"x"}}}}}},
                         {"allowed-origins", {"http://127.0.0.1"}},
                         {"allowed_origins", {"ignored"}}};
    const auto payload = decodeJson<VexloJWTPayload>(claims);
    ASSERT_TRUE(payload) << payload.error().description();
    EXPECT_EQ(payload->roles, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(payload->resource_access, (std::vector<std::string>{"view"}));
    EXPECT_EQ(payload->allowed_origins, (std::vector<std::string>{"http://127.0.0.1"}));
    EXPECT_EQ(payload->audience, (std::vector<std::string>{"account"}));
    EXPECT_EQ(payload->clientID, "vexlo-fitness");
    EXPECT_EQ(payload->expiration, 1765000000);

    const auto listed = decodeJson<VexloJWTPayload>(json{{"aud", {"account", "web"}}});
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->audience, (std::vector<std::string>{"account", "web"}));
    // Two entries are written as a list, while the single entry of the first payload goes back to
    // plain text.
    EXPECT_EQ(encodeJson(*listed)["aud"], (json{"account", "web"}));
    EXPECT_EQ(encodeJson(*payload)["aud"], "account");

    // A resource_access without an "account" entry is no error and gives an empty list. A null
    // expiry counts as absent.
    const auto empty = decodeJson<VexloJWTPayload>(json{{"resource_access", json::object()}, {"exp", nullptr}});
    ASSERT_TRUE(empty);
    EXPECT_TRUE(empty->resource_access.empty());
    EXPECT_FALSE(empty->expiration);
}

TEST(VexloJWTPayloadTest, ClaimsOfTheWrongShapeFailTheWholePayload)
{
    // Each object holds one claim of the wrong shape. Claims may be absent but not mistyped: 1.5
    // is not a whole number, and a text of digits is not converted. For roles, the mistake may sit
    // at either level of the nesting.
    const std::vector<json> bad = {
        {{"exp", 1.5}},
        {{"exp", "1765000000"}},
        {{"aud", 5}},
        {{"aud", {"account", 5}}},
        {{"realm_access", {{"roles", "admin"}}}},
        {{"resource_access", {{"account", {{"roles", "view"}}}}}},
        {{"resource_access", {{"account", "view"}}}},
        {{"preferred_username", {"a"}}},
        json::array(),
    };
    for (const auto& claims : bad) {
        EXPECT_FALSE(decodeJson<VexloJWTPayload>(claims)) << claims.dump();
    }
}

TEST(VexloJWTPayloadTest, AnEmptyPayloadEncodesItsThreeLists)
{
    // The optional claims are all unset here and must leave no trace, not even a null.
    EXPECT_EQ(encodeJson(VexloJWTPayload{}), (json{{"realm_access", {{"roles", json::array()}}},
                                                   {"allowed-origins", json::array()},
                                                   {"resource_access", {{"account", {{"roles", json::array()}}}}}}));
    EXPECT_EQ(payloadKey("allowed-origins"), VexloJWTPayloadKeys::allowed_origins);
    EXPECT_FALSE(payloadKey("ISS"));
    EXPECT_FALSE(payloadKey("iss "));
    // This entry lies in the middle of the name table, so it also catches names and keys that have
    // shifted against each other.
    EXPECT_EQ(rawValue(VexloJWTPayloadKeys::clientID), "azp");
}

} // namespace
} // namespace VexloApiUser
