/*
 * Checks how addresses, names and credentials are looked up per environment in a deployment JSON,
 * and how small user settings are kept in a defaults store. A test picks an environment, builds a
 * Deployment from text or from a file, and hands both to lookup functions that return either a
 * value or a DeploymentError with a reason and a key. The stores are made in memory, so what one
 * test sets does not reach another. The test of the shipped deployment changes a process-wide
 * variable, VEXLO_DEPLOYMENT, and unsets it at its end because later tests share the process.
 */
#include <cstdlib>
#include <fstream>

#include <gtest/gtest.h>

#include "Domain/EndPoints.h"
#include "Domain/UserUUIDLogged.h"
#include "Domain/UsernameLogged.h"
#include "Domain/VexloUserDefaults.h"
#include "Foundation/UserDefaults.h"
#include "VexloApiUser/SignatureVerifier.h"

namespace VexloDomain {
namespace {

using namespace EndPointsValues;

// The gaps matter: staging has no addresses, lab is absent, and localhost has neither a web host
// nor a client id, so the lookups have to derive or borrow those values. The trailing slashes
// differ between entries too, so a lookup that returned the text unchanged would fail.
const char* const fullDeployment = R"({
  "environments": {
    "production": {"apiBaseURL": "https://api.vexlo.example/", "identityBaseURL": "https://id.vexlo.example",
                   "webHost": "account.vexlo.example", "clientId": 111},
    "staging": {"webHost": "account-test.vexlo.example", "clientId": 222},
    "localhost": {"apiBaseURL": "http://127.0.0.1:8080", "identityBaseURL": "http://127.0.0.1:8080/"}
  },
  "deleteAccountURL": "https://www.vexlo.example/delete-account"
})";

// For JSON that fromJson accepts: the result is unwrapped without a check, so a test of refused
// text calls fromJson itself.
Deployment deployment(const char* json = fullDeployment)
{
    return Deployment::fromJson(json, "test").value();
}

TEST(EndPointsTest, TheEnvironmentInForce)
{
    auto defaults = Foundation::UserDefaults::makeInMemory();
    // With nothing stored and no launch value, production is in force.
    EXPECT_EQ(current(*defaults, std::nullopt), EndPoints::production);
    for (const auto& [text, environment] :
         std::vector<std::pair<std::string, EndPoints>>{{"", EndPoints::production},
                                                        {"staging", EndPoints::production},
                                                        {"PRODUCTION", EndPoints::production},
                                                        {"STAGING", EndPoints::staging},
                                                        {"LAB", EndPoints::lab},
                                                        {"LOCALHOST", EndPoints::localhost}}) {
        (void)defaults->set("ENVIRONMENT_SELECTED", text);
        // The match is exact and case-sensitive: "staging" falls back to production just as empty
        // text does, while "STAGING" is taken.
        EXPECT_EQ(current(*defaults, std::nullopt), environment) << text;
    }
    // The launch environment's value wins over the stored one.
    EXPECT_EQ(current(*defaults, std::string("STAGING")), EndPoints::staging);
}

TEST(EndPointsTest, ValuesOfEachEnvironment)
{
    const auto values = deployment();
    struct Case {
        EndPoints environment;
        const char* api;
        const char* identity;
        const char* name;
        const char* host;
        std::int64_t client;
    };
    for (const auto& [environment, api, identity, name, host, client] : std::vector<Case>{
             {EndPoints::production, "https://api.vexlo.example", "https://id.vexlo.example/", "vexlofitness",
              "account.vexlo.example", 111},
             {EndPoints::staging, "https://api-staging.vexlo.example", "https://id-staging.vexlo.example/",
              "divuruvadiroRuruv", "account-test.vexlo.example", 222},
             {EndPoints::lab, "https://api-lab.vexlo.example", "https://id-lab.vexlo.example/", "divuruvadiroRuruv",
              "account-test.vexlo.example", 222},
             {EndPoints::localhost, "http://127.0.0.1:8080", "http://127.0.0.1:8080/", "vexlofitness",
              "account.vexlo.example", 111},
         }) {
        // The API address comes back without a trailing slash and the identity address with one,
        // however the JSON wrote them. Production's entries have it the other way round, so both
        // are changed on the way out.
        EXPECT_EQ(apiBaseURL(environment, values).value(), api);
        EXPECT_EQ(identityBaseURL(environment, values).value(), identity);
        EXPECT_EQ(appName(environment), name);
        EXPECT_EQ(webHost(environment, values).value(), host);
        EXPECT_EQ(clientId(environment, values).value(), client);
    }
    EXPECT_EQ(deleteAccountURL(values).value(), "https://www.vexlo.example/delete-account");
}

TEST(EndPointsTest, SavingTheBaseAddressesAndMissingValues)
{
    auto defaults = Foundation::UserDefaults::makeInMemory();
    ASSERT_TRUE(saveBaseURLs(*defaults, EndPoints::staging, deployment()).has_value());
    // What is stored is the derived and normalised address, since the JSON has none for staging.
    EXPECT_EQ(defaults->string("k_BASE_URL").value(), "https://api-staging.vexlo.example");
    EXPECT_EQ(defaults->string("k_BASE_URL_KEY_CLOAK").value(), "https://id-staging.vexlo.example/");

    const auto localOnly = deployment(R"({"environments": {"localhost": {"apiBaseURL": "http://127.0.0.1:8080"}}})");
    auto fresh = Foundation::UserDefaults::makeInMemory();
    auto missing = saveBaseURLs(*fresh, EndPoints::localhost, localOnly);
    ASSERT_FALSE(missing.has_value());
    EXPECT_EQ(missing.error().reason, DeploymentError::Reason::missingValue);
    EXPECT_EQ(missing.error().key, "environments.localhost.identityBaseURL");
    EXPECT_NE(missing.error().description().find("identityBaseURL"), std::string::npos);
    // The API address was there to be saved, yet nothing may be written when the identity address
    // is missing; otherwise the store would hold half of a pair.
    EXPECT_FALSE(fresh->object("k_BASE_URL").has_value());
    // The error names the entry where the lookup ended, not the environment asked for: staging
    // derives from production, so production's key is the one reported.
    EXPECT_EQ(apiBaseURL(EndPoints::staging, localOnly).error().key, "environments.production.apiBaseURL");
    EXPECT_EQ(clientId(EndPoints::localhost, localOnly).error().key, "environments.production.clientId");
    EXPECT_EQ(deleteAccountURL(Deployment()).error().reason, DeploymentError::Reason::missingValue);

    // A value that is present but of the wrong type gives invalidValue, which callers can tell
    // from missingValue.
    const auto wrong = deployment(R"({"environments": {"production": {"clientId": "one"}}})");
    EXPECT_EQ(clientId(EndPoints::production, wrong).error().reason, DeploymentError::Reason::invalidValue);
    // Valid JSON is not enough: an array at the top level is refused.
    EXPECT_FALSE(Deployment::fromJson("[1]", "test").has_value());
}

TEST(EndPointsTest, TheServiceAccountAndTheIntroVideoAreDeploymentValues)
{
    struct Row {
        const char* what;
        const char* json;
        bool account;
        bool video;
    };
    // An account needs both a user name that is not empty and a password. A video address needs
    // https, or plain http to a loopback host.
    const Row rows[] = {
        {"none", R"({"environments": {"production": {}}})", false, false},
        {"both", R"({"environments": {"production": {"serviceAccountUsername": "s@x.example",
            "serviceAccountPassword": "p", "introVideoURL": "https://media.vexlo.example/intro.mp4"}}})",
         true, true},
        {"no password", R"({"environments": {"production": {"serviceAccountUsername": "s@x.example"}}})", false, false},
        {"empty user name", R"({"environments": {"production": {"serviceAccountUsername": "",
            "serviceAccountPassword": "p"}}})",
         false, false},
        {"plain http to another host", R"({"environments": {"production": {
            "introVideoURL": "http://media.vexlo.example/intro.mp4"}}})",
         false, false},
        {"plain http to loopback", R"({"environments": {"production": {
            "introVideoURL": "http://127.0.0.1:8080/media/intro/video.mp4"}}})",
         false, true},
    };
    for (const auto& row : rows) {
        const auto values = deployment(row.json);
        // Only the presence of a result is compared, so these rows do not fix which error a
        // refused value gives.
        EXPECT_EQ(serviceAccount(EndPoints::production, values).has_value(), row.account) << row.what;
        EXPECT_EQ(introVideoURL(EndPoints::production, values).has_value(), row.video) << row.what;
    }
}

TEST(EndPointsTest, TheShippedDeploymentMatchesTheLocalService)
{
    const auto shipped = Deployment::fromFile(std::filesystem::path(VEXLO_SOURCE_DIR) / "resources/deployment.json");
    // The streamed message is evaluated only when the assertion fails, so error() is not asked of
    // a good result.
    ASSERT_TRUE(shipped.has_value()) << shipped.error().description();
    EXPECT_EQ(apiBaseURL(EndPoints::localhost, *shipped).value(), "http://127.0.0.1:8080");
    EXPECT_EQ(identityBaseURL(EndPoints::localhost, *shipped).value(), "http://127.0.0.1:8080/");
    EXPECT_TRUE(webHost(EndPoints::localhost, *shipped).has_value());
    EXPECT_TRUE(clientId(EndPoints::localhost, *shipped).has_value());
    // The reminder's test account and the intro video are the local service's own.
    const auto account = serviceAccount(EndPoints::localhost, *shipped);
    ASSERT_TRUE(account.has_value()) << account.error().description();
    EXPECT_EQ(account->username, "service@vexlo.test");
    EXPECT_EQ(introVideoURL(EndPoints::localhost, *shipped).value(), "http://127.0.0.1:8080/media/intro/video.mp4");
    // Tokens are checked against the key the deployment carries, and the deletion page is the
    // local service's.
    const auto key = identityPublicKey(EndPoints::localhost, *shipped);
    ASSERT_TRUE(key.has_value()) << key.error().description();
    // Having the key's text is not enough; it must also parse, or no token could be checked with
    // it.
    EXPECT_TRUE(VexloApiUser::SignatureVerifier::fromPublicKeyText(*key).has_value());
    EXPECT_EQ(deleteAccountURL(*shipped).value(), "http://127.0.0.1:8080/account/delete");

    ::setenv("VEXLO_DEPLOYMENT", (std::string(VEXLO_SOURCE_DIR) + "/resources/deployment.json").c_str(), 1);
    // With no path passed in, load reads the file that the variable names. Values are addressed by
    // a dotted path.
    EXPECT_TRUE(Deployment::load(std::nullopt).value().contains("environments.localhost.apiBaseURL"));
    ::setenv("VEXLO_DEPLOYMENT", "/nonexistent/deployment.json", 1);
    // A named file that cannot be read is an error, not an empty deployment, so a mistyped path
    // does not go unnoticed.
    EXPECT_EQ(Deployment::load(std::nullopt).error().reason, DeploymentError::Reason::unreadableFile);
    ::unsetenv("VEXLO_DEPLOYMENT");
    // With the variable unset, load still succeeds, but the deployment it gives has no
    // environments.
    EXPECT_FALSE(Deployment::load(std::nullopt).value().contains("environments"));
}

TEST(VexloUserDefaultsTest, ExitMarkerFlagsAndTheSignedInRider)
{
    auto defaults = Foundation::UserDefaults::makeInMemory();
    EXPECT_EQ(VexloUserDefaults::lastExitCode(*defaults), "OK");
    VexloUserDefaults::markCrash(*defaults);
    EXPECT_EQ(VexloUserDefaults::lastExitCode(*defaults), "CRASH");
    (void)defaults->set("LAST_EXIT_CODE", 3);
    // A marker that is not text counts as no marker, so the number 3 reads as "OK" even after a
    // crash was marked.
    EXPECT_EQ(VexloUserDefaults::lastExitCode(*defaults), "OK");

    EXPECT_FALSE(VexloUserDefaults::value("showConnect", *defaults).has_value());
    VexloUserDefaults::setBool(false, "showConnect", *defaults);
    const auto stored = VexloUserDefaults::value("showConnect", *defaults);
    // This asks whether a boolean was stored, not whether it is true. A stored false must stay
    // distinct from a key that was never set, which gave no value above.
    ASSERT_TRUE(stored && stored->asBoolean());
    EXPECT_FALSE(*stored->asBoolean());

    UserUUIDLogged rider(defaults);
    const auto uuid = Foundation::Uuid::parse("e621e1f8-c36c-495a-93fc-0c247a3e6e5f").value();
    rider.setWrappedValue(uuid);
    // The UUID was parsed from lower case but is stored in upper case, so code that reads the key
    // as plain text must expect that form.
    EXPECT_EQ(defaults->string("userUUIDLogged").value(), "E621E1F8-C36C-495A-93FC-0C247A3E6E5F");
    EXPECT_EQ(rider.wrappedValue(), uuid);
    rider.setWrappedValue(std::nullopt);
    // Setting no value removes the key instead of leaving an empty text behind.
    EXPECT_FALSE(defaults->object("userUUIDLogged").has_value());
    UsernameLogged name(defaults);
    name.setWrappedValue("rider@vexlo.test");
    EXPECT_EQ(name.wrappedValue(), "rider@vexlo.test");
    name.setWrappedValue(std::nullopt);
    EXPECT_FALSE(defaults->object("UsernameLogged").has_value());
}

} // namespace
} // namespace VexloDomain
