/*
 * Tests sign-in, token, registration, account and profile routes by sending HTTP requests to a
 * running service. Tokens come from the password grant, a refresh or the authorization code flow,
 * and are then used as bearer headers on other routes. Some tests also reach into the service's
 * state to advance its clock, set lifetimes, add accounts or compare stored riders. The helpers at
 * the top check signatures and read token claims or redirect parameters without asking the
 * service.
 */
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/x509.h>

#include "Base64.h"
#include "HttpHelpers.h"
#include "support/RunningService.h"

namespace LocalService::Testing {
namespace {

const std::string kTokenPath = "/auth/realms/vexlo/protocol/openid-connect/token";
const std::string kAuthPath = "/auth/realms/vexlo/protocol/openid-connect/auth";
const std::string kCallback = "com.vexlo.dezedoz://oauth2Callback";

/// Verifies an RS256 token with a base-64 DER public key, as a client holding the key file would.
bool verifiesWith(const std::string& publicKeyBase64, const std::string& token)
{
    const auto der = base64Decode(publicKeyBase64);
    if (!der)
        return false;
    // d2i_PUBKEY moves the pointer it is given past the bytes it reads, so it gets a separate
    // cursor rather than the buffer's own pointer.
    const auto* cursor = reinterpret_cast<const unsigned char*>(der->data());
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(d2i_PUBKEY(nullptr, &cursor, long(der->size())),
                                                            EVP_PKEY_free);
    if (!key)
        return false;
    // The signature covers everything before the last dot. In "a.b.c" lastDot is 3, so the signed
    // bytes are "a.b" and the signature text is "c".
    const auto lastDot = token.rfind('.');
    const auto signature = base64Decode(token.substr(lastDot + 1));
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), EVP_MD_CTX_free);
    // The order matters: the signature must have decoded before it is read, and the context must
    // be initialised before it verifies. Comparing with 1 is needed because OpenSSL can report
    // errors with negative values, which would count as true.
    return signature && EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature->data()), signature->size(),
                            reinterpret_cast<const unsigned char*>(token.data()), lastDot) == 1;
}

/// The token key the localhost deployment carries for the program.
std::string localhostDeploymentKey()
{
    // A file that is absent or not JSON parses to a discarded value, so the function returns an
    // empty string instead of throwing.
    std::ifstream file(LOCAL_SERVICE_DEPLOYMENT_FILE);
    const auto deployment = nlohmann::json::parse(file, nullptr, false);
    return deployment.is_object() ? deployment.value("/environments/localhost/identityPublicKey"_json_pointer, "")
                                  : std::string();
}

// Reads the claims without checking the signature. For "h.p.s" the dots are at 1 and 3, so
// substr(2, 1) takes "p". The token must have a middle part that decodes to JSON; the helper has
// no error result.
nlohmann::json payloadOf(const std::string& token)
{
    const auto first = token.find('.');
    const auto second = token.find('.', first + 1);
    return nlohmann::json::parse(*base64Decode(token.substr(first + 1, second - first - 1)));
}

std::string queryValue(const std::string& location, const std::string& name)
{
    for (const auto& [key, value] : parseForm(location.substr(location.find('?') + 1)))
        if (key == name)
            return value;
    return "<none>";
}

// GoogleTest builds a new fixture object for each test, so every test starts with its own service
// member and must sign in for itself.
class IdentityRoutesTest : public ::testing::Test {
protected:
    RunningService service;

    // Posts the fields as a URL-encoded form. The result is empty when the request itself fails,
    // so callers must check it or be sure of an answer before reading the status.
    httplib::Result post(const std::string& path, const httplib::Params& form, const httplib::Headers& headers = {})
    {
        auto client = service.client();
        return client.Post(path, headers, form);
    }
};

// Follows one key through the places it must agree: the written key file, the realm route, the
// localhost deployment and the signature of a token just issued. The claims are checked
// afterwards.
TEST_F(IdentityRoutesTest, PasswordGrantGivesATokenSetSignedWithTheWrittenKey)
{
    const auto answer = service.signIn(kRider, kRiderPassword);
    for (const char* key : {"access_token", "refresh_token", "token_type", "session_state"})
        EXPECT_TRUE(answer[key].is_string()) << key;
    for (const char* key : {"expires_in", "refresh_expires_in", "not-before-policy"})
        EXPECT_TRUE(answer[key].is_number_integer()) << key;

    std::ifstream file(service.state().config.publicKeyFile);
    std::stringstream key;
    key << file.rdbuf();
    // An empty file must stop the test here, since the search for dashes below would pass on it.
    ASSERT_FALSE(key.str().empty());
    EXPECT_EQ(key.str().find("-----"), std::string::npos) << "the key file holds bare base-64";
    EXPECT_TRUE(verifiesWith(key.str(), answer["access_token"]));

    auto client = service.client();
    const auto realm = client.Get("/auth/realms/vexlo");
    ASSERT_TRUE(realm);
    EXPECT_EQ(nlohmann::json::parse(realm->body)["public_key"], key.str());
    // The program finds the key in its deployment, not in a file this service wrote.
    EXPECT_EQ(key.str(), localhostDeploymentKey()) << "the default key is the localhost deployment's";
    // The second service has no key file configured, so its public key must not verify the first
    // service's token. This also shows that verifiesWith can fail for a well-formed key.
    RunningService other(RunningService::Configure([](ServiceConfig& config) { config.signingKeyFile.clear(); }));
    EXPECT_FALSE(verifiesWith(other.state().tokens->signer().publicKeyBase64(), answer["access_token"]))
        << "a service without a key file makes its own";

    const auto claims = payloadOf(answer["access_token"]);
    const auto rider = service.state().users.find(kRider);
    // The subject is the rider's uuid, not the sign-in name; the name travels separately in
    // preferred_username.
    EXPECT_EQ(claims["sub"], rider->uuid);
    EXPECT_TRUE(isUuid(claims["sub"].get<std::string>()));
    EXPECT_EQ(claims["preferred_username"], kRider);
    EXPECT_EQ(claims["azp"], "vexlo-fitness");
    EXPECT_TRUE(claims["exp"].is_number_integer());
    EXPECT_TRUE(claims["realm_access"]["roles"].is_array());
    EXPECT_TRUE(claims["resource_access"]["account"]["roles"].is_array());
    EXPECT_TRUE(claims["allowed-origins"].is_array());
}

// Runs a table of refused token requests and checks both the HTTP status and the error code in the
// JSON body, since several cases share a status and differ only in the code.
TEST_F(IdentityRoutesTest, TokenEndpointRefusesBadRequests)
{
    struct Case {
        httplib::Params form;
        int status;
        std::string error;
    };
    // A wrong password and an unknown username expect the same answer, so the reply does not tell
    // which names exist. The next two cases send the correct password, so the client alone
    // decides: an unknown one gets 401, while lumenfield-third-party, which may use the code flow,
    // gets 400 for the password grant.
    const std::vector<Case> cases{
        {{{"grant_type", "password"}, {"client_id", "vexlo-fitness"}, {"username", kRider}, {"password", "wrong"}},
         401,
         "invalid_grant"},
        {{{"grant_type", "password"},
          {"client_id", "vexlo-fitness"},
          {"username", "nobody@vexlo.test"},
          {"password", "x"}},
         401,
         "invalid_grant"},
        {{{"grant_type", "password"}, {"client_id", "somebody"}, {"username", kRider}, {"password", kRiderPassword}},
         401,
         "invalid_client"},
        {{{"grant_type", "password"},
          {"client_id", "lumenfield-third-party"},
          {"username", kRider},
          {"password", kRiderPassword}},
         400,
         "unauthorized_client"},
        {{{"client_id", "vexlo-fitness"}}, 400, "invalid_request"},
        {{{"grant_type", "client_credentials"}, {"client_id", "vexlo-fitness"}}, 400, "unsupported_grant_type"},
        {{{"grant_type", "refresh_token"}, {"client_id", "vexlo-fitness"}, {"refresh_token", "made-up"}},
         400,
         "invalid_grant"},
        {{{"grant_type", "authorization_code"},
          {"client_id", "lumenfield-third-party"},
          {"code", "made-up"},
          {"redirect_uri", kCallback}},
         400,
         "invalid_grant"},
    };
    for (const auto& c : cases) {
        const auto res = post(kTokenPath, c.form);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << c.error;
        EXPECT_EQ(nlohmann::json::parse(res->body)["error"], c.error);
    }
}

// Takes one session through refresh, access token expiry, a second refresh and logout. The order
// matters, because the clock only moves forward here and the logout ends the session for good.
TEST_F(IdentityRoutesTest, RefreshWorksUntilLogoutAndExpiryFollowsTheClock)
{
    const auto first = service.signIn(kRider, kRiderPassword);
    // This form keeps the refresh token of the first sign-in and is sent three times. It must work
    // twice, so a refresh does not spend the token, and must fail only after the logout.
    const httplib::Params refresh{
        {"grant_type", "refresh_token"}, {"client_id", "vexlo-fitness"}, {"refresh_token", first["refresh_token"]}};
    const auto refreshed = post(kTokenPath, refresh);
    ASSERT_TRUE(refreshed);
    ASSERT_EQ(refreshed->status, 200);
    const auto second = nlohmann::json::parse(refreshed->body);
    EXPECT_NE(second["access_token"], first["access_token"]);

    auto client = service.client();
    EXPECT_EQ(client.Get("/instructors", service.bearer(second["access_token"]))->status, 200);
    // One second past the lifetime is enough to expire the token: a lifetime of 300 would advance
    // the clock by 301. Reading the value from the service keeps the test valid when the default
    // changes.
    service.state().clock.advance(service.state().tokens->lifetimes()["accessTokenLifetime"].get<std::int64_t>() + 1);
    EXPECT_EQ(client.Get("/instructors", service.bearer(second["access_token"]))->status, 401) << "expired";
    const auto again = post(kTokenPath, refresh);
    ASSERT_EQ(again->status, 200) << "the refresh token outlives the access token";
    const auto third = nlohmann::json::parse(again->body);
    EXPECT_EQ(client.Get("/instructors", service.bearer(third["access_token"]))->status, 200);

    // The logout uses the newest tokens, while the check after it sends the oldest refresh token.
    // Both belong to one session, so ending it must stop both.
    const auto out = post("/auth/realms/vexlo/protocol/openid-connect/logout",
                          {{"client_id", "vexlo-fitness"}, {"refresh_token", third["refresh_token"]}},
                          service.bearer(third["access_token"]));
    ASSERT_TRUE(out);
    EXPECT_EQ(out->status, 204);
    // The clock has not been advanced since this token was issued, so the 401 comes from the
    // logout and not from expiry.
    EXPECT_EQ(client.Get("/instructors", service.bearer(third["access_token"]))->status, 401)
        << "the session has ended";
    EXPECT_EQ(post(kTokenPath, refresh)->status, 400) << "every refresh token of the session ends";
}

TEST_F(IdentityRoutesTest, RefreshTokensExpireWhenTheirLifetimeIsSet)
{
    // Only the refresh lifetime is given. It is set before the sign-in so that the token issued
    // next carries it, which refresh_expires_in confirms.
    service.state().tokens->setLifetimes(std::nullopt, 60);
    const auto answer = service.signIn(kRider, kRiderPassword);
    EXPECT_EQ(answer["refresh_expires_in"], 60);
    // With a lifetime of 60, advancing by 61 lands just past the end.
    service.state().clock.advance(61);
    const auto res = post(
        kTokenPath,
        {{"grant_type", "refresh_token"}, {"client_id", "vexlo-fitness"}, {"refresh_token", answer["refresh_token"]}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 400);
}

// Walks the browser sign-in from the form to the tokens. Each code is bound to a PKCE challenge
// and a redirect address, and one attempt to exchange it uses it up, so the test signs in again
// before each new check.
TEST_F(IdentityRoutesTest, AuthorizationCodeFlowChecksStateAndPkce)
{
    const std::string verifier = "a-long-random-verifier-a-long-random-verifier-0123";
    // With S256 the challenge is the base64url form of the verifier's SHA-256 hash. The page sees
    // only the challenge; the verifier itself is sent later, with the code.
    const std::string challenge = base64UrlEncode(sha256(verifier));
    const std::string query =
        "?response_type=code&client_id=lumenfield-third-party&login=true&scope=openid&kc_idp_hint=google"
        "&redirect_uri=" +
        percentEncode(kCallback) + "&state=xyz-123&code_challenge=" + challenge + "&code_challenge_method=S256";
    auto client = service.client();
    const auto page = client.Get(kAuthPath + query);
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<form"), std::string::npos);

    // Sends what the sign-in form would: the authorization parameters again, together with the
    // credentials and the chosen action. The parameters have to be repeated because this request
    // carries no query string.
    auto submit = [&](const std::string& password, const std::string& action = "login") {
        return client.Post(kAuthPath, httplib::Params{{"response_type", "code"},
                                                      {"client_id", "lumenfield-third-party"},
                                                      {"redirect_uri", kCallback},
                                                      {"scope", "openid"},
                                                      {"state", "xyz-123"},
                                                      {"code_challenge", challenge},
                                                      {"code_challenge_method", "S256"},
                                                      {"username", kRider},
                                                      {"password", password},
                                                      {"action", action}});
    };
    // A wrong password is answered on the page with 401, whereas cancelling redirects back to the
    // client with an error.
    EXPECT_EQ(submit("wrong")->status, 401);
    const auto cancelled = submit("", "cancel");
    EXPECT_EQ(cancelled->status, 302);
    EXPECT_EQ(queryValue(cancelled->get_header_value("Location"), "error"), "access_denied");
    // The state comes back on the error redirect too, so the client can match a cancelled sign-in
    // to its own request.
    EXPECT_EQ(queryValue(cancelled->get_header_value("Location"), "state"), "xyz-123");

    const auto signedIn = submit(kRiderPassword);
    ASSERT_EQ(signedIn->status, 302);
    const std::string location = signedIn->get_header_value("Location");
    EXPECT_TRUE(location.starts_with(kCallback + "?"));
    EXPECT_EQ(queryValue(location, "state"), "xyz-123");
    const std::string code = queryValue(location, "code");

    auto exchange = [&](const std::string& c, const std::string& v, const std::string& redirect) {
        return post(kTokenPath, {{"grant_type", "authorization_code"},
                                 {"client_id", "lumenfield-third-party"},
                                 {"redirect_uri", redirect},
                                 {"code", c},
                                 {"code_verifier", v}});
    };
    // Both verifiers are 50 characters long, within the 43 to 128 that PKCE allows, so this one
    // fails for not matching the challenge and not for its length.
    EXPECT_EQ(exchange(code, "another-verifier-another-verifier-another-verifier", kCallback)->status, 400);
    EXPECT_EQ(exchange(code, verifier, kCallback)->status, 400)
        << "a code is spent by its first use, even a failed one";

    // A new sign-in is needed because the earlier code is spent. Code and verifier are right this
    // time, which leaves the redirect address as the only reason to refuse.
    const auto fresh = queryValue(submit(kRiderPassword)->get_header_value("Location"), "code");
    EXPECT_EQ(exchange(fresh, verifier, "other.app://oauth2Callback")->status, 400);
    const auto good = queryValue(submit(kRiderPassword)->get_header_value("Location"), "code");
    const auto tokens = exchange(good, verifier, kCallback);
    ASSERT_EQ(tokens->status, 200);
    const auto answer = nlohmann::json::parse(tokens->body);
    EXPECT_TRUE(answer["id_token"].is_string());
    // The azp claim names the client that ran the flow, unlike the password grant test, where it
    // is vexlo-fitness.
    EXPECT_EQ(payloadOf(answer["access_token"])["azp"], "lumenfield-third-party");
    EXPECT_EQ(exchange(good, verifier, kCallback)->status, 400) << "single use";
}

// Each query departs from a valid request in one way, so every check has to work by itself: two
// foreign redirect addresses, an unknown client, a wrong response type, a missing challenge and
// the plain challenge method.
TEST_F(IdentityRoutesTest, PagesRefuseUnsafeOrIncompleteRequests)
{
    const std::string challenge = "&code_challenge=abc&code_challenge_method=S256";
    const std::vector<std::string> queries{
        std::string(
            "?response_type=code&client_id=lumenfield-third-party&redirect_uri=https%3A%2F%2Fevil.example%2Fcb") +
            challenge,
        "?response_type=code&client_id=lumenfield-third-party&redirect_uri=javascript%3A%2F%2Falert(1)" + challenge,
        "?response_type=code&client_id=unknown&redirect_uri=" + percentEncode(kCallback) + challenge,
        "?response_type=token&client_id=lumenfield-third-party&redirect_uri=" + percentEncode(kCallback) + challenge,
        "?response_type=code&client_id=lumenfield-third-party&redirect_uri=" + percentEncode(kCallback),
        "?response_type=code&client_id=lumenfield-third-party&redirect_uri=" + percentEncode(kCallback) +
            "&code_challenge=abc&code_challenge_method=plain",
    };
    auto client = service.client();
    for (const auto& query : queries) {
        const auto res = client.Get(kAuthPath + query);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << query;
        // The refusal must stay on the page. Redirecting would send the browser to an address that
        // was not accepted, and even the queries with the usual callback expect no Location.
        EXPECT_FALSE(res->has_header("Location")) << query;
    }
}

// Opens the registration page, submits it, then signs in with the new account to read back the
// profile it created.
TEST_F(IdentityRoutesTest, RegistrationPageCreatesAnIncompleteRider)
{
    const std::string path = "/auth/realms/vexlo/protocol/openid-connect/registrations";
    auto client = service.client();
    const auto page =
        client.Get(path + "?redirect_uri=vexlofitness%3A%2F%2Flogin&client_id=vexlo-web&response_type=code&kc_locale=en"
                          "&code_challenge=E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM&code_challenge_method=S256");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 200);
    // As with sign-in, the form repeats the authorization parameters, because the successful
    // answer is a redirect that already carries a code for the client.
    httplib::Params form{{"redirect_uri", "vexlofitness://login"},
                         {"client_id", "vexlo-web"},
                         {"response_type", "code"},
                         {"code_challenge", "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"},
                         {"code_challenge_method", "S256"},
                         {"firstName", "Ada"},
                         {"lastName", "Lovelace"},
                         {"email", "ada@vexlo.test"},
                         {"password", "engine-1843"},
                         {"password-confirm", "engine-1843"},
                         {"termsAccepted", "true"},
                         {"action", "register"}};
    const auto created = client.Post(path, form);
    ASSERT_TRUE(created);
    ASSERT_EQ(created->status, 302);
    EXPECT_TRUE(created->get_header_value("Location").starts_with("vexlofitness://login?code="));
    // Sending the identical form again can conflict only through the account just created, so this
    // also shows that the first request stored it.
    EXPECT_EQ(client.Post(path, form)->status, 409) << "the same e-mail twice";

    const auto answer = service.signIn("ada@vexlo.test", "engine-1843");
    const auto profile = client.Get("/users/ada%40vexlo.test", service.bearer(answer["access_token"]));
    ASSERT_EQ(profile->status, 200);
    const auto body = nlohmann::json::parse(profile->body);
    EXPECT_EQ(body["firstName"], "Ada");
    // The form sent neither weight nor birth date. The profile reports the first as 0 and leaves
    // the second out, so readers must handle both ways of saying unset.
    EXPECT_EQ(body["weight"], 0);
    EXPECT_FALSE(body.contains("birthDate"));
}

// The account the program carries may send a password reset and do nothing else; the reset
// answers alike for every address, so it tells nobody which addresses have accounts.
TEST_F(IdentityRoutesTest, TheServiceAccountMaySendResetsAndNothingElse)
{
    const auto config = service.state().config;
    const auto serviceToken =
        service.signIn(config.serviceAccountUsername, config.serviceAccountPassword)["access_token"].get<std::string>();
    const auto riderToken = service.signIn(kRider, kRiderPassword)["access_token"].get<std::string>();
    // This copy is taken before the requests below, so the stored profile can be compared with it
    // afterwards.
    const auto rider = service.state().users.find(kRider).value();
    // The account has no roles in its token, yet its reset requests succeed below. Its right to
    // send them therefore does not show in this list.
    EXPECT_TRUE(payloadOf(serviceToken)["resource_access"]["account"]["roles"].empty());
    const nlohmann::json newRider = {
        {"origin", "MOBILE"}, {"username", "newer@vexlo.test"}, {"password", "s3cret-pass"}, {"risksAccepted", true}};
    struct Case {
        std::string name;
        std::string method;
        std::string path;
        std::string body;
        int status;
    };
    // The three resets go to a rider, an unknown address and the account itself, and must be
    // indistinguishable. The other requests are well formed and name existing data where they need
    // it, so 403 speaks about the account and not about the request.
    const std::vector<Case> cases = {
        {"a reset for a rider", "POST", "/users/rider%40vexlo.test/forgot-password", "", 200},
        {"a reset for an unknown address", "POST", "/users/ghost%40vexlo.test/forgot-password", "", 200},
        {"a reset for the service account", "POST",
         "/users/" + percentEncode(config.serviceAccountUsername) + "/forgot-password", "", 200},
        {"creating a rider", "POST", "/users/", newRider.dump(), 403},
        {"reading a rider", "GET", "/users/rider%40vexlo.test", "", 403},
        {"changing a rider", "PUT", "/users/rider%40vexlo.test", R"({"firstName":"Taken"})", 403},
        {"a rider's history", "GET", "/users/" + rider.uuid + "/activities", "", 403},
        {"a rider's networks", "GET", "/users/" + rider.uuid + "/thirdparties", "", 403},
        {"the catalogue", "GET", "/classes", "", 403},
        {"the instructors", "GET", "/instructors", "", 403},
    };
    auto headers = service.bearer(serviceToken);
    headers.emplace("Content-Type", "application/json");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto answer = service.send(c.method, c.path, headers, c.body);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status) << answer->body;
        if (c.status == 200) {
            // The extra parentheses keep the comma inside the braces from being read by the macro
            // as an argument separator.
            EXPECT_EQ(nlohmann::json::parse(answer->body), (nlohmann::json{{"result", "EMAIL_SENT"}}));
        }
    }
    // A 403 alone would not prove that nothing happened, so the stored users are checked as well:
    // no new rider, and an unchanged profile.
    EXPECT_FALSE(service.state().users.find("newer@vexlo.test"));
    EXPECT_EQ(service.state().users.find(kRider)->profile, rider.profile);
    // A rider cannot send resets.
    auto client = service.client();
    EXPECT_EQ(client.Post("/users/rider%40vexlo.test/forgot-password", service.bearer(riderToken), "", "")->status,
              403);
}

// Creating riders needs the user-management role, which only an administrator's account holds.
TEST_F(IdentityRoutesTest, AnAccountThatManagesUsersCreatesRiders)
{
    // The account is added directly to the service's users and must exist before the sign-in on
    // the next line.
    service.state().users.addServiceAccount("admin@vexlo.test", "admin-password", {kManageUsersRole});
    const auto adminToken = service.signIn("admin@vexlo.test", "admin-password")["access_token"].get<std::string>();
    const auto riderToken = service.signIn(kRider, kRiderPassword)["access_token"].get<std::string>();
    auto client = service.client();
    const nlohmann::json body = {
        {"origin", "MOBILE"}, {"username", "newer@vexlo.test"}, {"password", "s3cret-pass"}, {"risksAccepted", true}};
    // The rider tries first with the same body. Had this request created the account in spite of
    // its 403, the administrator's request below would get 409 instead of 201.
    EXPECT_EQ(client.Post("/users/", service.bearer(riderToken), body.dump(), "application/json")->status, 403);
    const auto created = client.Post("/users/", service.bearer(adminToken), body.dump(), "application/json");
    ASSERT_EQ(created->status, 201);
    EXPECT_TRUE(isUuid(nlohmann::json::parse(created->body)["uuid"].get<std::string>()));
    EXPECT_EQ(client.Post("/users/", service.bearer(adminToken), body.dump(), "application/json")->status, 409);
    // The administrator is allowed to create riders, so this request gets past the role check and
    // fails on the type of username.
    EXPECT_EQ(client.Post("/users/", service.bearer(adminToken), "{\"username\": 5}", "application/json")->status, 400);
    EXPECT_EQ(client.Post("/users/rider%40vexlo.test/forgot-password", service.bearer(adminToken), "", "")->status, 403)
        << "managing users is not sending resets";
}

// Writes a full set of profile fields, reads some back, then sends refused updates and confirms
// that the stored weight survived them.
TEST_F(IdentityRoutesTest, ProfileUpdatesStickAndBadValuesAreRefused)
{
    const auto token = service.signIn(kNewRider, kNewRiderPassword)["access_token"].get<std::string>();
    auto client = service.client();
    const nlohmann::json changes = {{"username", kNewRider},
                                    {"gender", "MALE"},
                                    {"birthDate", 631152000000},
                                    {"weight", 75000},
                                    {"hrMax", 190},
                                    {"ftp", 240.0},
                                    {"virtualFtp", 0.0},
                                    {"ftpType", "MANUALY"},
                                    {"weightUnit", "KILOGRAM"},
                                    {"weeklyTrainingLevel", "LEVEL3"},
                                    {"risksAccepted", true}};
    const auto updated =
        client.Put("/users/new%40vexlo.test", service.bearer(token), changes.dump(), "application/json; charset=UTF-8");
    ASSERT_EQ(updated->status, 200) << updated->body;
    const auto read = nlohmann::json::parse(client.Get("/users/new%40vexlo.test", service.bearer(token))->body);
    EXPECT_EQ(read["weight"], 75000);
    EXPECT_EQ(read["weeklyTrainingLevel"], "LEVEL3");
    EXPECT_EQ(read["birthDate"], 631152000000);

    // Every entry is valid JSON with one thing wrong: a text weight, a weight or heart rate out of
    // range, a number where a name belongs, an unknown level, or an array in place of an object.
    // Malformed JSON is tried separately below.
    for (const auto& bad :
         {nlohmann::json{{"weight", "heavy"}}, nlohmann::json{{"weight", 1000001}}, nlohmann::json{{"hrMax", 40000}},
          nlohmann::json{{"ftpType", 3}}, nlohmann::json{{"weeklyTrainingLevel", "LEVEL9"}}, nlohmann::json::array()}) {
        const auto res = client.Put("/users/new%40vexlo.test", service.bearer(token), bad.dump(), "application/json");
        EXPECT_EQ(res->status, 400) << bad.dump();
    }
    EXPECT_EQ(client.Put("/users/new%40vexlo.test", service.bearer(token), "{not json", "application/json")->status,
              400);
    // Two of the refused updates carried a weight, so 75000 shows that neither was stored before
    // its check failed.
    EXPECT_EQ(nlohmann::json::parse(client.Get("/users/new%40vexlo.test", service.bearer(token))->body)["weight"],
              75000)
        << "a refused update changes nothing";
}

} // namespace
} // namespace LocalService::Testing
