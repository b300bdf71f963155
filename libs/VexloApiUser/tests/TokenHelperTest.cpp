/*
 * Tests how signed tokens are judged, layer by layer: the signature alone, then the reading of
 * claims, then expiry, and last the full sign-in check that verifyToken publishes. The cases start
 * from one set of claims signed by the realm's test key and change a detail, so that a refusal
 * points at that detail. TokenHelper's functions are static and take no key, so the fixture asks
 * for the realm key before a test body runs. Two tests do without the fixture: one covers the
 * removal of left-over key files, the other the turning of key text into a verifier.
 */
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "Reactive/AnyPublisher.h"
#include "VexloApiUser/TokenHelper.h"
#include "support/AwaitOutcome.h"
#include "support/KeyFile.h"
#include "support/TestKeys.h"

namespace VexloApiUser {
namespace {

using nlohmann::json;
using testing::TestKey;
using Kind = TokenError::Kind;

class TokenHelperTest : public ::testing::Test {
protected:
    void SetUp() override { (void)TestKey::realm(); }
    static const TestKey& realm() { return TestKey::realm(); }
};

TEST_F(TokenHelperTest, SignatureChecks)
{
    const auto good = realm().sign(testing::riderClaims());
    // The header is taken without its dot and the rest keeps it: "h.p.s" splits into "h" and
    // ".p.s". Dotless text put before the rest therefore still makes three segments, and the
    // failure comes from the header's content, not from the count.
    const auto [header, rest] = std::pair(good.substr(0, good.find('.')), good.substr(good.find('.')));
    struct Case {
        std::string name;
        std::string token;
        // The verdict has two levels: false means the token could be read but is not accepted,
        // while an error means its form ended the check before there was an answer.
        std::expected<bool, TokenError> verdict;
    };
    // The changed payload keeps the genuine header and signature, because the text from the last
    // dot onwards is reused, so only checking the signature against the content can expose it. The
    // two alg cases name another algorithm in the header and must come out false, which keeps the
    // header from choosing how its own token is checked.
    const Case cases[] = {
        {"realm key", good, true},
        {"another key", TestKey::stranger().sign(testing::riderClaims()), false},
        {"changed payload", header + "." + testing::base64Url(R"({"sub":"x"})") + good.substr(good.rfind('.')), false},
        {"alg none", realm().sign(testing::riderClaims(), {{"alg", "none"}}), false},
        {"alg HS256", realm().sign(testing::riderClaims(), {{"alg", "HS256"}}), false},
        {"two segments", good.substr(0, good.rfind('.')), std::unexpected(TokenError{Kind::malformedToken, {}})},
        {"four segments", good + ".x", std::unexpected(TokenError{Kind::malformedToken, {}})},
        {"bad base64", "@@@" + rest, std::unexpected(TokenError{Kind::invalidBase64, {}})},
        {"header not JSON", testing::base64Url("nope") + rest, std::unexpected(TokenError{Kind::invalidHeader, {}})},
        {"empty", "", std::unexpected(TokenError{Kind::malformedToken, {}})},
    };
    for (const auto& c : cases) {
        const auto verdict = TokenHelper::isValid(c.token);
        // This has to be an assertion that stops the test: the branches below read the value or
        // the error of both sides, and reading the side that an expected does not hold is
        // undefined.
        ASSERT_EQ(verdict.has_value(), c.verdict.has_value()) << c.name;
        if (verdict) {
            EXPECT_EQ(*verdict, *c.verdict) << c.name;
        } else {
            // Only the kind is compared, since the table leaves the error's text empty.
            EXPECT_EQ(verdict.error().kind, c.verdict.error().kind) << c.name << ": " << verdict.error().description();
        }
    }
}

TEST_F(TokenHelperTest, PayloadAndClaims)
{
    const auto token = realm().sign(testing::riderClaims());
    EXPECT_EQ(TokenHelper::extractUsername(token).value(), "rider@vexlo.test");
    EXPECT_EQ(TokenHelper::extractClient(token).value(), "vexlo-fitness");
    EXPECT_EQ(TokenHelper::extractRoles(token).value(),
              (std::vector<std::string>{"offline_access", "uma_authorization"}));
    EXPECT_EQ(TokenHelper::payload(token)->subject, "4d88bcec-8ec9-5460-b148-4797504b0703");

    auto claims = testing::riderClaims();
    claims.erase("preferred_username");
    claims["aud"] = {"account", "vexlo-web"};
    const auto listed = realm().sign(claims);
    // A missing claim is not a failure: the call succeeds and holds an empty optional, so callers
    // have two things to test, the result and then the name in it.
    EXPECT_EQ(TokenHelper::extractUsername(listed).value(), std::nullopt);
    EXPECT_EQ(TokenHelper::payload(listed)->audience, (std::vector<std::string>{"account", "vexlo-web"}));

    // A payload is read without a signature check: another key's token still reads.
    EXPECT_TRUE(TokenHelper::payload(TestKey::stranger().sign(claims)));
    // One claim of the wrong type makes the whole payload unreadable, even though the other claims
    // are fine and the signature is genuine.
    claims["exp"] = "soon";
    const auto badPayload = TokenHelper::payload(realm().sign(claims));
    ASSERT_FALSE(badPayload);
    EXPECT_EQ(badPayload.error().kind, Kind::invalidPayload);
    EXPECT_EQ(TokenHelper::extractRoles("a.b").error().kind, Kind::malformedToken);
}

TEST_F(TokenHelperTest, Expiry)
{
    const auto now = std::chrono::system_clock::now();
    // The claim counts whole seconds, so the fraction of now is cut off. With now at 1000.7 the
    // token expires at 1060: now lies before that and now plus 61, at 1061.7, lies after it,
    // whatever the fraction was.
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    auto claims = testing::riderClaims();
    claims["exp"] = seconds + 60;
    const auto fresh = realm().sign(claims);
    EXPECT_EQ(TokenHelper::isExpired(fresh, now), false);
    EXPECT_EQ(TokenHelper::isExpired(fresh, now + std::chrono::seconds(61)), true);
    EXPECT_EQ(TokenHelper::checkExpiration(fresh, now + std::chrono::seconds(61)).error().kind, Kind::tokenExpired);

    claims.erase("exp");
    const auto noExp = realm().sign(claims);
    // A token without expiry counts as expired here, and only checkExpiration tells the two
    // situations apart by its error kind. A token that cannot be read is neither, and gives an
    // error from isExpired as well.
    EXPECT_EQ(TokenHelper::isExpired(noExp, now), true);
    EXPECT_EQ(TokenHelper::checkExpiration(noExp, now).error().kind, Kind::expirationMissing);
    EXPECT_EQ(TokenHelper::isExpired("a.b", now).error().kind, Kind::malformedToken);
}

TEST_F(TokenHelperTest, VerifyTokenDeliversTheSameRecordOrTheRejection)
{
    // The fields are filled by position and the access token is the seventh. The others are mere
    // fillers, but they matter to the comparison below, which needs the whole record to come out
    // unchanged.
    const LoginDataDTO good{"s", 1800, 1, 300, "r", "Bearer", realm().sign(testing::riderClaims()), "i"};
    const auto accepted = testing::awaitOutcome(TokenHelper::verifyToken(good));
    ASSERT_EQ(accepted.values.size(), 1U);
    EXPECT_EQ(accepted.values[0], good);
    EXPECT_FALSE(accepted.error);

    // Only the access token differs from the accepted record, so the rejection can come from
    // nothing else. A rejected record must not be delivered alongside the error.
    auto stranger = good;
    stranger.accessToken = TestKey::stranger().sign(testing::riderClaims());
    const auto rejected = testing::awaitOutcome(TokenHelper::verifyToken(stranger));
    EXPECT_TRUE(rejected.values.empty());
    ASSERT_TRUE(rejected.error);
    EXPECT_EQ(*rejected.error->as<TokenError>(), TokenError::signatureRejected());
}

// A genuine signature only says the realm's key wrote the token: an old token, another realm's,
// one meant for another service or client, or a refresh or ID token is no sign-in.
TEST_F(TokenHelperTest, OnlyALiveAccessTokenOfTheRealmForThisProgramIsASignIn)
{
    const auto now = std::chrono::system_clock::now();
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(now.time_since_epoch()).count();
    // The expected issuer is read from the same source the program offers, so the trailing slash
    // case differs from it by exactly one character and shows that issuers are compared without
    // tidying.
    const auto realmIssuer = TokenExpectations::ofRealm().value().issuer;
    struct Case {
        std::string name;
        json changes; // null removes the claim
        std::optional<Kind> refusal;
    };
    // Each row changes at most one claim of an acceptable token. The expiry rows bracket the
    // tolerance for clocks that disagree: 10 seconds late still passes and 60 seconds late does
    // not, so a change of the tolerance has to stay between the two.
    const Case cases[] = {
        {"as the realm issues it", json::object(), std::nullopt},
        {"expired an hour ago", {{"exp", seconds - 3600}}, Kind::tokenExpired},
        {"expired a minute ago", {{"exp", seconds - 60}}, Kind::tokenExpired},
        {"expired within the clocks' skew", {{"exp", seconds - 10}}, std::nullopt},
        {"without expiry", {{"exp", nullptr}}, Kind::expirationMissing},
        {"another server's realm", {{"iss", "https://identity.example/auth/realms/vexlo"}}, Kind::foreignIssuer},
        {"another realm of the server", {{"iss", "https://id.vexlo.test/auth/realms/other"}}, Kind::foreignIssuer},
        {"the issuer with a trailing slash", {{"iss", realmIssuer + "/"}}, Kind::foreignIssuer},
        {"without issuer", {{"iss", nullptr}}, Kind::foreignIssuer},
        {"for another service", {{"aud", "billing"}}, Kind::foreignAudience},
        {"for several, the account among them", {{"aud", {"billing", "account"}}}, std::nullopt},
        {"for the program's client", {{"aud", "lumenfield-third-party"}}, std::nullopt},
        {"without audience", {{"aud", nullptr}}, Kind::foreignAudience},
        {"to another client", {{"azp", "vexlo-web"}}, Kind::foreignClient},
        {"to the outside-login client", {{"azp", "lumenfield-third-party"}}, std::nullopt},
        {"a refresh token", {{"typ", "Refresh"}}, Kind::notAnAccessToken},
        {"an ID token", {{"typ", "ID"}}, Kind::notAnAccessToken},
        {"without type", {{"typ", nullptr}}, Kind::notAnAccessToken},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto claims = testing::riderClaims();
        for (const auto& [name, value] : c.changes.items()) {
            // Null has to erase the claim: stored as a value it would test a claim that is present
            // but null, which is a different token from one without the claim.
            if (value.is_null()) {
                claims.erase(name);
            } else {
                claims[name] = value;
            }
        }
        const LoginDataDTO tokens{"s", 1800, 1, 300, "r", "Bearer", realm().sign(claims), "i"};
        // The same instant that the expiry claims were computed from is passed in, so the time
        // spent on signing and on earlier cases cannot move a row across the limit.
        const auto outcome = testing::awaitOutcome(TokenHelper::verifyToken(tokens, now));
        if (!c.refusal) {
            ASSERT_EQ(outcome.values.size(), 1U) << (outcome.error ? outcome.error->localizedDescription() : "");
            EXPECT_EQ(outcome.values[0], tokens);
            continue;
        }
        EXPECT_TRUE(outcome.values.empty());
        ASSERT_TRUE(outcome.error);
        ASSERT_NE(outcome.error->as<TokenError>(), nullptr) << outcome.error->localizedDescription();
        EXPECT_EQ(outcome.error->as<TokenError>()->kind, *c.refusal) << outcome.error->localizedDescription();
    }
}

TEST(KeyFileTest, TheKeyFilesOfRunsThatEndedWithoutRemovingThemAreRemoved)
{
    // A run that has ended: its process id is free (until reused).
    const pid_t ended = ::fork();
    // The child leaves through _exit, so it neither runs the remaining tests nor the parent's exit
    // handlers.
    if (ended == 0) {
        ::_exit(0);
    }
    // Waiting also reaps the child. Until then it would remain as a zombie that still holds its
    // process id, and its files would seem to belong to a live process.
    ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
    // The folder carries this process's id, which keeps parallel runs apart and leaves the real
    // temporary folder out of the test.
    const auto folder = std::filesystem::temp_directory_path() / ("vexlo-key-files-" + std::to_string(::getpid()));
    std::filesystem::create_directory(folder);
    const auto own = std::to_string(::getpid());
    const auto gone = std::to_string(ended);
    struct Case {
        std::string name;
        bool stays;
    };
    // A file goes only if its name has the key file ending and the number of a process that is
    // gone. The word "notes" stands where a number is needed and ".txt" is another ending, so both
    // of those files stay.
    const std::vector<Case> cases{
        {"vexlo-api-user-service-" + gone + "-pbpublic.pem", false},
        {"vexlo-api-user-" + gone + "-pbpublic.pem", false},
        {"vexlo-api-user-realm-" + own + "-pbpublic.pem", true},
        {"vexlo-api-user-realm-1-pbpublic.pem", true}, // a running process
        {"vexlo-api-user-notes-pbpublic.pem", true},
        {"vexlo-api-user-service-" + gone + ".txt", true},
    };
    for (const auto& entry : cases) {
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before the removal starts.
        std::ofstream(folder / entry.name) << "key";
    }
    testing::removeStaleKeyFiles(folder);
    for (const auto& entry : cases) {
        EXPECT_EQ(std::filesystem::exists(folder / entry.name), entry.stays) << entry.name;
    }
    std::filesystem::remove_all(folder);
}

TEST(SignatureVerifierTest, KeyTextMayBeArmouredButMustBeAnRsaKey)
{
    const auto& key = TestKey::realm();
    const auto token = key.sign(testing::riderClaims());
    // The same key is given once between the PEM lines and once bare with a trailing newline, and
    // both must accept the token. Text that holds no key gives an error at construction, so no
    // verifier exists that could answer.
    auto armoured = "-----BEGIN PUBLIC KEY-----\n" + key.publicKeyBase64() + "\n-----END PUBLIC KEY-----\n";
    EXPECT_EQ(SignatureVerifier::fromPublicKeyText(armoured)->verify(token), true);
    EXPECT_EQ(SignatureVerifier::fromPublicKeyText(key.publicKeyBase64() + "\n")->verify(token), true);
    EXPECT_EQ(SignatureVerifier::fromPublicKeyText("not a key").error(), TokenError::keyUnavailable());
    EXPECT_EQ(SignatureVerifier::fromPublicKeyText("").error().text, "pbpublic");
}

} // namespace
} // namespace VexloApiUser
