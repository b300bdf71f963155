/*
 * Sends malformed, mistyped or contradictory input to a running local service over HTTP and checks
 * that it is refused with the right status while the service keeps answering. The fixture starts a
 * fresh service and signs a rider in for each test, so state left by one test does not reach the
 * next. A typical test walks a table of cases through one client and passes the case's text to the
 * assertion, so a failure names its row. Where a table holds accepted rows, they pin down where
 * the limit lies. Several tests end with a plain request that shows what the refused input left
 * behind.
 */
#include <gtest/gtest.h>

#include "HttpHelpers.h"
#include "support/RunningService.h"

namespace LocalService::Testing {
namespace {

// With the default inner value the depth is exactly levels: nested(2) gives [[1]]. Objects that a
// caller wraps around it add their own depth.
std::string nested(std::size_t levels, const std::string& inner = "1")
{
    return std::string(levels, '[') + inner + std::string(levels, ']');
}

class BadInputTest : public ::testing::Test {
protected:
    RunningService service;
    // Members are built in the order of their declaration, so service has to stay above token: the
    // sign-in needs it running.
    std::string token = service.signIn(kRider, kRiderPassword)["access_token"];
};

// One nesting limit has to hold on each of these ways in: a JSON body, a form field, a multipart
// part, a profile update and a fault definition. The two DEEP rows fix the edge: the array, the
// event object and properties make 3 levels, so nested(254) gives 257 and is refused, while
// nested(253) gives 256 and is read. The far deeper rows must also come back as a 400 and not as a
// lost connection, which the ASSERT on the result would catch.
TEST_F(BadInputTest, JsonNestedTooDeeplyIsRefusedWhereverItArrives)
{
    struct Case {
        std::string what;
        std::string method;
        std::string path;
        std::string contentType;
        std::string body;
        int status;
    };
    // The fields around hardwareInfo are filled in so that depth is what is wrong with this
    // activity. The two closing braces end hardwareInfo and the outer object; without them the
    // text would be broken JSON whatever its depth.
    const std::string activity =
        R"({"userUuid":"5b1f5c52-5f0d-4f56-9f38-7d7bb9b1c0a1","classUuid":"5b1f5c52-5f0d-4f56-9f38-7d7bb9b1c0a1",)"
        R"("classDuration":1200000,"uploadTime":1,"startTime":1,"hardwareInfo":{"deep":)" +
        nested(15000) + "}}";
    const std::string upload =
        multipartBody(kActivityBoundary, "activity", "activity.json", "application/json", activity);
    const std::vector<Case> cases{
        {"/track, 12,000 levels", "POST", "/track", "application/json", nested(12000), 400},
        {"/engage $set, 15,000 levels", "POST", "/engage", "application/json",
         R"({"$distinct_id":"x","$set":{"a":)" + nested(15000) + "}}", 400},
        {"/track as a form field", "POST", "/track", "application/x-www-form-urlencoded",
         "data=" + percentEncode(nested(3000)), 400},
        {"an activity upload, 15,000 levels", "POST", "/users/rider%40vexlo.test/activities",
         std::string("multipart/form-data; boundary=") + kActivityBoundary, upload, 400},
        {"a profile update", "PUT", "/users/rider%40vexlo.test", "application/json",
         R"({"firstName":)" + nested(5000) + "}", 400},
        {"a fault body, 100,000 levels", "POST", "/_control/faults", "application/json",
         R"({"path":"/classes","status":500,"body":)" + nested(100000) + "}", 400},
        {"257 levels", "POST", "/track", "application/json",
         R"([{"event":"DEEP","properties":{"a":)" + nested(254) + "}}]", 400},
        {"256 levels are still read", "POST", "/track", "application/json",
         R"([{"event":"DEEP","properties":{"a":)" + nested(253) + "}}]", 200},
    };
    auto client = service.client();
    for (const auto& c : cases) {
        // The table holds POST and PUT; a row with another method would be sent as PUT.
        const auto res = c.method == "POST" ? client.Post(c.path, service.bearer(token), c.body, c.contentType.c_str())
                                            : client.Put(c.path, service.bearer(token), c.body, c.contentType.c_str());
        ASSERT_TRUE(res) << c.what << ": no answer";
        EXPECT_EQ(res->status, c.status) << c.what << ": " << res->body.substr(0, 200);
    }
    // The same rider's activities are read after the refused upload, so a service that had died,
    // or had kept something it cannot serve, would show here.
    const auto history = client.Get("/users/rider%40vexlo.test/activities", service.bearer(token));
    ASSERT_TRUE(history);
    EXPECT_EQ(history->status, 200);
}

// A path the service knows answers 405 and lists its methods in Allow; an unknown one answers 404.
// In these rows HEAD is listed wherever GET is, and OPTIONS gets no special treatment: it is
// refused like the others.
TEST_F(BadInputTest, AKnownPathWithTheWrongMethodGets405WithAllow)
{
    struct Case {
        std::string method;
        std::string path;
        std::string allow; ///< empty: an unknown path, 404
    };
    const std::vector<Case> cases{
        {"DELETE", "/classes", "GET, HEAD"},
        {"POST", "/instructors", "GET, HEAD"},
        {"PUT", "/track", "GET, HEAD, POST"},
        {"GET", "/auth/realms/vexlo/protocol/openid-connect/token", "POST"},
        {"PATCH", "/users/rider%40vexlo.test", "GET, HEAD, PUT"},
        {"OPTIONS", "/legal/legal.json", "GET, HEAD"},
        {"POST", "/_control/requests", "GET, HEAD, DELETE"},
        {"DELETE", "/no/such/route", ""},
    };
    auto client = service.client();
    for (const auto& c : cases) {
        // The request is built by hand because the method comes from the table; one send call then
        // covers PATCH and OPTIONS as well as DELETE.
        httplib::Request request;
        request.method = c.method;
        request.path = c.path;
        request.headers = service.bearer(token);
        const auto res = client.send(request);
        ASSERT_TRUE(res) << c.method << " " << c.path;
        EXPECT_EQ(res->status, c.allow.empty() ? 404 : 405) << c.method << " " << c.path;
        // get_header_value returns an empty string for a missing header, so the row with an empty
        // allow also checks that a 404 carries no Allow value.
        EXPECT_EQ(res->get_header_value("Allow"), c.allow) << c.method << " " << c.path;
        // Parsing with exceptions off turns an invalid body into a discarded value, which is not
        // an object, so it fails the check instead of throwing out of the loop.
        EXPECT_TRUE(nlohmann::json::parse(res->body, nullptr, false).is_object()) << res->body;
    }
}

// The same form body goes out in each case, so the Content-Type alone decides. The media type is
// compared without regard to case and with its parameters set aside, but as a whole: the row
// ending in -evil begins with the accepted type and is still refused.
TEST_F(BadInputTest, TheTokenEndpointTakesOnlyForms)
{
    const std::string form =
        "grant_type=password&client_id=vexlo-fitness&username=rider%40vexlo.test&password=rider-password";
    struct Case {
        std::string contentType;
        int status;
    };
    const std::vector<Case> cases{
        {"application/x-www-form-urlencoded", 200},
        {"application/x-www-form-urlencoded; charset=UTF-8", 200},
        {"Application/X-WWW-Form-Urlencoded", 200},
        {"application/json", 400},
        {"text/plain", 400},
        {"multipart/form-data; boundary=x", 400},
        {"application/x-www-form-urlencoded-evil", 400},
    };
    auto client = service.client();
    for (const auto& c : cases) {
        const auto res = client.Post("/auth/realms/vexlo/protocol/openid-connect/token", form, c.contentType.c_str());
        ASSERT_TRUE(res) << c.contentType;
        EXPECT_EQ(res->status, c.status) << c.contentType << ": " << res->body;
        if (c.status == 400) {
            // A token endpoint names its reason in the OAuth error field. Here it has to be
            // invalid_request, not a complaint about the credentials.
            EXPECT_EQ(nlohmann::json::parse(res->body)["error"], "invalid_request") << c.contentType;
        }
    }
}

// Each case takes a complete registration form and spoils one field with bytes that are not valid
// UTF-8. The refusal has to be a 400 with the message in the body and without a redirect.
TEST_F(BadInputTest, RegistrationRefusesNamesThatAreNotText)
{
    const std::string path = "/auth/realms/vexlo/protocol/openid-connect/registrations";
    struct Case {
        std::string field;
        std::string value;
    };
    // A \x escape takes in every hex digit that follows it, so the character after one matters: in
    // the email the @ ends \xfe, whereas a letter from a to f would be read as part of the byte.
    const std::vector<Case> cases{
        {"firstName", "Ad\xff"},
        {"lastName", "\xc0\xaf"},     // an overlong "/"
        {"lastName", "\xed\xa0\x80"}, // a surrogate
        {"email", "r\xfe@vexlo.test"},
    };
    auto client = service.client();
    for (std::size_t i = 0; i < cases.size(); ++i) {
        // The index gives each case its own address, from utf8-0 to utf8-3, so an account made by
        // one case could not be mistaken for another's.
        const std::string email = "utf8-" + std::to_string(i) + "@vexlo.test";
        httplib::Params form{{"redirect_uri", "vexlofitness://login"},
                             {"client_id", "vexlo-web"},
                             {"response_type", "code"},
                             {"code_challenge", "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"},
                             {"code_challenge_method", "S256"},
                             {"firstName", "Ada"},
                             {"lastName", "Lovelace"},
                             {"email", email},
                             {"password", "engine-1843"},
                             {"password-confirm", "engine-1843"},
                             {"termsAccepted", "true"},
                             {"action", "register"}};
        // The form is a multimap, whose values can be changed in place. The bad bytes replace the
        // good value instead of being added as a second field of the same name.
        for (auto& [name, value] : form)
            if (name == cases[i].field)
                value = cases[i].value;
        const auto res = client.Post(path, form);
        ASSERT_TRUE(res) << cases[i].field;
        EXPECT_EQ(res->status, 400) << cases[i].field;
        EXPECT_FALSE(res->has_header("Location")) << cases[i].field;
        EXPECT_NE(res->body.find("Names must be valid UTF-8 text."), std::string::npos) << cases[i].field;
        EXPECT_EQ(client.Get("/users/" + percentEncode(email), service.bearer(token))->status, 404)
            << "no account was made";
    }
}

// Lifetimes have to be whole seconds within a range, inside a JSON object. 9223372036854775807 is
// the largest signed 64-bit value, so adding it to a current time would overflow, and
// 18446744073709551615 fits only an unsigned type. 315360001 is 3650 * 86400 + 1; it fits easily
// and is refused for its size alone. A refresh lifetime of 0 is accepted.
TEST_F(BadInputTest, TokenLifetimesMustBeObjectsOfSaneSeconds)
{
    struct Case {
        std::string body;
        int status;
    };
    const std::vector<Case> cases{
        {"[]", 400},
        {"5", 400},
        {"\"long\"", 400},
        {R"({"accessTokenLifetime": 9223372036854775807})", 400},
        {R"({"refreshTokenLifetime": 18446744073709551615})", 400},
        {R"({"accessTokenLifetime": 315360001})", 400},
        {R"({"accessTokenLifetime": 1.5})", 400},
        {R"({"accessTokenLifetime": 600, "refreshTokenLifetime": 0})", 200},
        {"{}", 200},
    };
    auto client = service.client();
    for (const auto& c : cases) {
        const auto res = client.Put("/_control/tokens", c.body, "application/json");
        ASSERT_TRUE(res) << c.body;
        EXPECT_EQ(res->status, c.status) << c.body << ": " << res->body;
    }
    // The order of the rows matters here: the row with 600 is the last to name an access lifetime,
    // and the empty object after it must change nothing. The setting and a new token then both
    // have to show 600.
    EXPECT_EQ(nlohmann::json::parse(client.Get("/_control/tokens")->body)["accessTokenLifetime"], 600);
    EXPECT_EQ(service.signIn(kRider, kRiderPassword)["expires_in"], 600) << "tokens are still issued";
}

TEST_F(BadInputTest, FaultsThatCouldNeverApplyOrContradictThemselvesAreRefused)
{
    struct Case {
        nlohmann::json fault;
        int status;
    };
    // nlohmann::json turns a braced list into an object when each element is a pair that starts
    // with a string. The outermost braces are the Case, and the number after the list is its
    // status.
    const std::vector<Case> cases{
        {{{"path", "/classes"}, {"status", 100}}, 400},
        {{{"path", "/classes"}, {"status", 199}}, 400},
        {{{"path", "/_control/requests"}, {"status", 500}}, 400},
        {{{"path", "/_control/*"}, {"status", 500}}, 400},
        {{{"path", "/_*"}, {"delayMs", 10}}, 400},
        {{{"path", "/classes"}, {"drop", true}, {"status", 500}}, 400},
        {{{"path", "/classes"}, {"drop", true}, {"body", "x"}}, 400},
        {{{"path", "/classes"}, {"drop", true}, {"malformedJson", true}}, 400},
        {{{"path", "/classes"}, {"body", "x"}, {"delayMs", 10}}, 400},
        {{{"path", "/classes"}, {"status", 204}, {"body", "x"}}, 400},
        {{{"path", "/classes"}, {"method", "FETCH"}, {"status", 500}}, 400},
        {{{"path", "/classes"}, {"status", 200}, {"body", "{}"}}, 201},
        {{{"path", "/*"}, {"delayMs", 1}, {"times", 1}}, 201},
        {{{"path", "/classes"}, {"drop", true}, {"method", "get"}}, 201},
    };
    auto client = service.client();
    for (const auto& c : cases) {
        const auto res = client.Post("/_control/faults", c.fault.dump(), "application/json");
        ASSERT_TRUE(res) << c.fault.dump();
        EXPECT_EQ(res->status, c.status) << c.fault.dump() << ": " << res->body;
    }
}

TEST_F(BadInputTest, RedirectsAreComparedPartByPartNeverAsText)
{
    struct Case {
        std::string client;
        std::string redirect;
        bool allowed;
    };
    // The com.vexlo.dezedoz rows show that the permitted redirects belong to the client:
    // vexlo-fitness is refused what lumenfield-third-party is allowed, and the latter gets it only
    // in the exact form, without a suffix, an @ part or a further path.
    const std::vector<Case> cases{
        {"vexlo-fitness", "http://127.0.0.1:80@evil.example/cb", false},
        {"vexlo-fitness", "http://127.0.0.1.evil.example/cb", false},
        {"vexlo-fitness", "http://127.0.0.1@evil.example/", false},
        {"vexlo-fitness", "http://localhost.evil.example/", false},
        {"vexlo-fitness", "http://[::1].evil.example/", false},
        {"vexlo-fitness", "https://127.0.0.1/cb", false},
        {"vexlo-fitness", "http://127.0.0.1/cb#fragment", false},
        {"vexlo-fitness", "vexlofitness://user@login", false},
        {"vexlo-fitness", "http://127.0.0.1:55123/cb", true},
        {"vexlo-fitness", "http://[::1]:8000/cb", true},
        {"vexlo-fitness", "http://localhost:9/cb?x=1", true},
        {"vexlo-fitness", "vexlofitness://login", true},
        {"vexlo-fitness", "com.vexlo.dezedoz://oauth2Callback", false},
        {"lumenfield-third-party", "com.vexlo.dezedoz://oauth2Callback", true},
        {"lumenfield-third-party", "com.vexlo.dezedoz://oauth2Callback.evil", false},
        {"lumenfield-third-party", "com.vexlo.dezedoz://oauth2Callback@evil", false},
        {"lumenfield-third-party", "com.vexlo.dezedoz://oauth2Callback/more", false},
    };
    auto client = service.client();
    for (const auto& c : cases) {
        // The redirect is percent-encoded so that its own ?, & and # stay inside the parameter. A
        // bare #fragment would not be part of the query, and its row would no longer test the
        // fragment.
        const auto res =
            client.Get("/auth/realms/vexlo/protocol/openid-connect/auth?response_type=code&client_id=" + c.client +
                       "&redirect_uri=" + percentEncode(c.redirect) + "&code_challenge=abc&code_challenge_method=S256");
        ASSERT_TRUE(res) << c.redirect;
        EXPECT_EQ(res->status, c.allowed ? 200 : 400) << c.client << " " << c.redirect;
    }

    const std::vector<std::pair<std::string, bool>> network{
        {"http://127.0.0.1.evil.example/cb", false},
        {"http://127.0.0.1@evil.example/", false},
        {"http://127.0.0.1:80@evil.example/cb", false},
        {"http://localhost@evil.example/", false},
        {"https://127.0.0.1/cb", false},
        {"javascript://alert(1)", false},
        {"http://127.0.0.1:9/cb", true},
        {"vexlofitness://www.vexlo.test", true},
    };
    for (const auto& [redirect, allowed] : network) {
        // decision=authorize is sent along, so an allowed redirect is answered with the 302
        // itself. The client has to hand that back instead of following it, because the status and
        // the Location are what is tested.
        const auto res = client.Get("/oauth/mobile/authorize?response_type=code&client_id=1234&redirect_uri=" +
                                    percentEncode(redirect) + "&scope=read&decision=authorize");
        ASSERT_TRUE(res) << redirect;
        EXPECT_EQ(res->status, allowed ? 302 : 400) << redirect;
        // An answer that refuses the redirect must not carry it in a Location header either.
        EXPECT_EQ(res->has_header("Location"), allowed) << redirect;
    }
}

} // namespace
} // namespace LocalService::Testing
