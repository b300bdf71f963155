/*
 * Checks which requests a running service agrees to serve, and what it keeps of them afterwards.
 * The first test sends a table of Host, Origin and Sec-Fetch-Site combinations and compares the
 * status. The second registers a rider with and without a PKCE challenge, and the third sends
 * secrets by several ways and searches the request log for them. Each test starts its own service,
 * so faults, accounts and log entries do not carry over. The paths and the verifier are shared:
 * the first two tests hash the verifier into a challenge, the third sends it as a secret.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Base64.h"
#include "HttpHelpers.h"
#include "SecretRedaction.h"
#include "UserDirectory.h"
#include "support/RunningService.h"

namespace LocalService::Testing {
namespace {

const std::string kTokenPath = "/auth/realms/vexlo/protocol/openid-connect/token";
const std::string kAuthPath = "/auth/realms/vexlo/protocol/openid-connect/auth";
const std::string kRegistrationPath = "/auth/realms/vexlo/protocol/openid-connect/registrations";
// Fifty characters, within the 43 to 128 that PKCE allows for a verifier.
const std::string kVerifier = "a-long-random-verifier-a-long-random-verifier-0123";

// A page on any site can make the rider's browser send requests to loopback, and with a name
// that it makes resolve to 127.0.0.1 it reads the answers too: such requests must not drive
// the service. Programs (no Origin, no Sec-Fetch-Site) and the service's own pages still do.
TEST(RequestGuardTest, OnlyRequestsForTheServiceAndNotFromOtherSitesAreServed)
{
    RunningService service;
    const std::string port = std::to_string(service.port());
    const std::string own = "http://127.0.0.1:" + port;
    const auto challenge = base64UrlEncode(sha256(kVerifier));
    // Already percent-encoded, since it is appended to the path as it stands; %3A%2F%2F is "://".
    // The challenge needs no escaping because base64url uses only letters, digits, "-" and "_".
    const std::string signInQuery = "?response_type=code&client_id=lumenfield-third-party&scope=openid"
                                    "&redirect_uri=com.vexlo.dezedoz%3A%2F%2Foauth2Callback&state=s"
                                    "&code_challenge=" +
                                    challenge + "&code_challenge_method=S256";
    // substr(1) drops the leading "?", which turns the query into a form body with the same
    // fields; the credentials are then appended.
    const std::string signInForm = signInQuery.substr(1) + "&username=rider%40vexlo.test&password=rider-password";
    // Without a decision this address only shows the consent page. The cases below add
    // "&decision=authorize" to the same address to give the consent, so one path has to be judged
    // differently by its query.
    const std::string consent = "/oauth/mobile/authorize?response_type=code&client_id=network"
                                "&redirect_uri=vexlofitness%3A%2F%2Fnetwork&scope=read";
    const std::string passwordGrant =
        "grant_type=password&client_id=vexlo-fitness&username=rider%40vexlo.test&password=rider-password";
    struct Case {
        std::string name;
        std::string method;
        std::string target;
        httplib::Headers headers;
        std::string body;
        int status;
    };
    const std::string form = "application/x-www-form-urlencoded";
    const std::vector<Case> cases = {
        {"the service's own address", "GET", "/legal/legal.json", {{"Host", "127.0.0.1:" + port}}, "", 200},
        {"a loopback name", "GET", "/legal/legal.json", {{"Host", "localhost:" + port}}, "", 200},
        {"the IPv6 loopback", "GET", "/legal/legal.json", {{"Host", "[::1]:" + port}}, "", 200},
        {"a name letter case aside", "GET", "/legal/legal.json", {{"Host", "LocalHost:" + port}}, "", 200},
        {"a rebound name", "GET", "/legal/legal.json", {{"Host", "rebind.example:" + port}}, "", 421},
        {"a name that begins with the loopback address",
         "GET",
         "/_control/requests",
         {{"Host", "127.0.0.1.rebind.example:" + port}},
         "",
         421},
        {"another port", "GET", "/legal/legal.json", {{"Host", "127.0.0.1:1"}}, "", 421},
        {"the request log from another site",
         "GET",
         "/_control/requests",
         {{"Origin", "http://pages.example"}},
         "",
         403},
        {"the request log fetched cross-site",
         "GET",
         "/_control/requests",
         {{"Sec-Fetch-Site", "cross-site"}},
         "",
         403},
        {"the request log from another loopback port",
         "GET",
         "/_control/requests",
         {{"Origin", "http://127.0.0.1:1"}, {"Sec-Fetch-Site", "same-site"}},
         "",
         403},
        {"the request log from a sandboxed page", "GET", "/_control/requests", {{"Origin", "null"}}, "", 403},
        {"the request log typed in", "GET", "/_control/requests", {{"Sec-Fetch-Site", "none"}}, "", 200},
        {"the request log from the service's own page",
         "GET",
         "/_control/requests",
         {{"Origin", own}, {"Sec-Fetch-Site", "same-origin"}},
         "",
         200},
        {"a fault posted as text from another site",
         "POST",
         "/_control/faults",
         {{"Origin", "http://pages.example"}, {"Content-Type", "text/plain"}},
         R"({"path":"/classes","status":500})",
         403},
        {"a password grant from another site",
         "POST",
         kTokenPath,
         {{"Origin", "http://pages.example"}, {"Content-Type", form}},
         passwordGrant,
         403},
        {"a password grant from a program", "POST", kTokenPath, {{"Content-Type", form}}, passwordGrant, 200},
        {"the sign-in page opened from a link elsewhere",
         "GET",
         kAuthPath + signInQuery,
         {{"Sec-Fetch-Site", "cross-site"}},
         "",
         200},
        {"the sign-in form posted from another site",
         "POST",
         kAuthPath,
         {{"Origin", "http://pages.example"}, {"Sec-Fetch-Site", "cross-site"}, {"Content-Type", form}},
         signInForm,
         403},
        {"the sign-in form posted from its page",
         "POST",
         kAuthPath,
         {{"Origin", own}, {"Sec-Fetch-Site", "same-origin"}, {"Content-Type", form}},
         signInForm,
         302},
        {"the network's consent page from a link elsewhere",
         "GET",
         consent,
         {{"Sec-Fetch-Site", "cross-site"}},
         "",
         200},
        {"the network's consent given from another site",
         "GET",
         consent + "&decision=authorize",
         {{"Sec-Fetch-Site", "cross-site"}},
         "",
         403},
        {"the network's consent given on its page",
         "GET",
         consent + "&decision=authorize",
         {{"Sec-Fetch-Site", "same-origin"}},
         "",
         302},
    };
    for (const auto& c : cases) {
        // Adds the case's name to each failure in this pass, since many cases share a path and a
        // status.
        SCOPED_TRACE(c.name);
        const auto answer = service.send(c.method, c.target, c.headers, c.body);
        ASSERT_TRUE(answer);
        // The 302 cases expect the redirect itself, so it must not be followed on the way here.
        EXPECT_EQ(answer->status, c.status) << answer->body;
    }
    // A 403 alone would not show that the refused fault had no effect; the empty list does. It is
    // read without Origin or Sec-Fetch-Site, as a program would.
    auto client = service.client();
    const auto faults = client.Get("/_control/faults");
    ASSERT_TRUE(faults);
    EXPECT_EQ(nlohmann::json::parse(faults->body), nlohmann::json::array()) << "no fault was installed";
}

// Every client of the identity server is public: a code is bound to a PKCE challenge on both
// pages, and exchanged only with its verifier.
TEST(RequestGuardTest, EveryCodeIsBoundToAPkceChallenge)
{
    RunningService service;
    auto client = service.client();
    // Complete except for the challenge. The same fields succeed further down once the challenge
    // is added, which shows that its absence is what causes the refusal here.
    const httplib::Params registration{{"redirect_uri", "vexlofitness://login"},
                                       {"client_id", "vexlo-web"},
                                       {"response_type", "code"},
                                       {"firstName", "Ada"},
                                       {"email", "pkce@vexlo.test"},
                                       {"password", "engine-1843"},
                                       {"password-confirm", "engine-1843"},
                                       {"termsAccepted", "true"},
                                       {"action", "register"}};
    const auto refused = client.Post(kRegistrationPath, registration);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 400);
    // The refusal must be answered directly: a redirect would take the browser on to the client's
    // address.
    EXPECT_FALSE(refused->has_header("Location"));
    // The page refuses as well, so a rider does not fill in a form that could not be accepted.
    EXPECT_EQ(client
                  .Get(kRegistrationPath + "?redirect_uri=vexlofitness%3A%2F%2Flogin&client_id=vexlo-web"
                                           "&response_type=code")
                  ->status,
              400);

    // Works on a copy and keeps the email, so the refused attempt above must not stand in the way
    // of this registration.
    auto bound = registration;
    bound.emplace("code_challenge", base64UrlEncode(sha256(kVerifier)));
    bound.emplace("code_challenge_method", "S256");
    const auto created = client.Post(kRegistrationPath, bound);
    ASSERT_TRUE(created);
    ASSERT_EQ(created->status, 302);
    const auto location = created->get_header_value("Location");
    // The code comes back in the query of the redirect address. A missing code becomes an empty
    // string, which the next assertion catches before any exchange is tried.
    const auto code = formValue(parseForm(location.substr(location.find('?') + 1)), "code").value_or("");
    ASSERT_FALSE(code.empty());
    // An empty argument leaves the code_verifier field out altogether, which is a different
    // request from one that sends it empty.
    const auto exchange = [&](const std::string& verifier) {
        httplib::Params form{{"grant_type", "authorization_code"},
                             {"client_id", "vexlo-web"},
                             {"redirect_uri", "vexlofitness://login"},
                             {"code", code}};
        if (!verifier.empty())
            form.emplace("code_verifier", verifier);
        return client.Post(kTokenPath, form)->status;
    };
    // The code is fresh, and client and redirect address are those it was issued for, which leaves
    // the missing verifier as the ground for refusal.
    EXPECT_EQ(exchange(""), 400) << "no verifier";
}

// The request log is served to whoever asks on loopback: it keeps no password, and tokens,
// codes and verifiers only as fingerprints.
TEST(RequestGuardTest, TheRequestLogHoldsNoPasswordOrToken)
{
    RunningService service;
    auto client = service.client();
    // The checks at the end address log entries by position: 0 is this sign-in, 1 the user
    // request, 2 the refresh, 3 the made-up code, 4 the sign-in address and 5 the JSON post. A
    // request inserted among them shifts those numbers.
    const auto tokens = service.signIn(kRider, kRiderPassword);
    const std::string access = tokens["access_token"];
    const std::string refresh = tokens["refresh_token"];
    client.Get("/users/rider%40vexlo.test", service.bearer(access));
    client.Post(
        kTokenPath,
        httplib::Params{{"grant_type", "refresh_token"}, {"client_id", "vexlo-fitness"}, {"refresh_token", refresh}});
    // The code was never issued, but it must be hidden all the same: what a client sends is secret
    // whether or not the service accepts it.
    client.Post(kTokenPath, httplib::Params{{"grant_type", "authorization_code"},
                                            {"client_id", "lumenfield-third-party"},
                                            {"code", "a-made-up-code-0123456789"},
                                            {"code_verifier", kVerifier}});
    // Here the secrets travel in the address, so the recorded query has to be cleaned as well as
    // headers and bodies.
    client.Get(kAuthPath + "?client_id=vexlo-fitness&password=typed-in-the-address&code=query-code-0123456789");
    client.Post("/users/", service.bearer(access),
                R"({"origin":"MOBILE","username":"json@vexlo.test","password":"json-password","risksAccepted":true})",
                "application/json");
    client.Get("/legal/legal.json", {{"Cookie", "session=cookie-secret-0123456789"}});

    const auto recorded = service.recorded();
    // Searching the dumped text covers every recorded field at once, including ones added to the
    // entries later.
    const std::string log = recorded.dump();
    for (const std::string& secret :
         {std::string(kRiderPassword), access, refresh, std::string("a-made-up-code-0123456789"), kVerifier,
          std::string("typed-in-the-address"), std::string("query-code-0123456789"), std::string("json-password"),
          std::string("cookie-secret-0123456789")}) {
        // The message shows at most the first 12 characters, so a failing run does not print a
        // whole token.
        EXPECT_EQ(log.find(secret), std::string::npos) << secret.substr(0, 12) << "... is in the log";
    }
    // What is kept still tells the requests apart: the bearer's fingerprint, the other fields.
    ASSERT_GE(recorded.size(), 6U);
    // The fingerprint is computed here from the token itself, so it must depend only on the token:
    // equal tokens give equal marks, and requests that used the same one can be matched in the
    // log.
    EXPECT_EQ(recorded[1]["headerMap"]["Authorization"], "Bearer " + SecretRedaction::fingerprint(access));
    const auto refreshForm = parseForm(recorded[2]["body"].get<std::string>());
    EXPECT_EQ(formValue(refreshForm, "refresh_token"), SecretRedaction::fingerprint(refresh));
    EXPECT_EQ(formValue(refreshForm, "grant_type"), "refresh_token");
    // Passwords become a fixed text instead of a fingerprint, so the log does not even show
    // whether two of them were equal.
    EXPECT_EQ(formValue(parseForm(recorded[0]["body"].get<std::string>()), "password"), "[redacted]");
    EXPECT_EQ(formValue(parseForm(recorded[0]["body"].get<std::string>()), "username"), kRider);
    EXPECT_EQ(nlohmann::json::parse(recorded[5]["body"].get<std::string>())["password"], "[redacted]");
}

} // namespace
} // namespace LocalService::Testing
