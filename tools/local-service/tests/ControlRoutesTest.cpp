/*
 * Exercises the routes under /_control, which steer and inspect the service: the request log,
 * faults, clock, token lifetimes, version and analytics. A typical test sets something through a
 * control route, sends an ordinary request, and checks that the effect shows in the answer or in
 * what the service recorded. Faults stay in force until their times run out or they are deleted,
 * so the order of calls within a test matters. The fixture supplies a fresh service and a
 * signed-in rider; the trickle test builds its own.
 */
#include <gtest/gtest.h>

#include "SecretRedaction.h"
#include "support/RunningService.h"

namespace LocalService::Testing {
namespace {

class ControlRoutesTest : public ::testing::Test {
protected:
    RunningService service;
    std::string token = service.signIn(kRider, kRiderPassword)["access_token"];

    // ASSERT returns from the function it stands in, which therefore has to be void. A failure
    // here marks the test as failed, but the caller carries on.
    void addFault(const nlohmann::json& fault)
    {
        auto client = service.client();
        const auto res = client.Post("/_control/faults", fault.dump(), "application/json");
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 201) << res->body;
    }
};

TEST_F(ControlRoutesTest, RequestsAreRecordedAsSentAndCanBeCleared)
{
    auto client = service.client();
    // The fixture's sign-in is an ordinary request and is logged too, so the log is cleared to
    // make the indices below start at 0.
    ASSERT_EQ(client.Delete("/_control/requests")->status, 204);
    client.Get("/classes?page=3&pageSize=20&order=asc", service.bearer(token));
    client.Post("/track", "[{\"event\": \"APP_OPEN\", \"properties\": {\"distinct_id\": \"x\"}}]", "application/json");
    client.Get("/not/a/route?x=1");
    const auto recorded = service.recorded();
    ASSERT_EQ(recorded.size(), 3u) << recorded.dump();
    EXPECT_EQ(recorded[0]["method"], "GET");
    EXPECT_EQ(recorded[0]["path"], "/classes");
    // The query is kept as a list of pairs rather than an object, which preserves the order sent
    // and leaves room for a name that occurs twice.
    EXPECT_EQ(recorded[0]["query"],
              nlohmann::json::parse(
                  R"([{"name":"page","value":"3"},{"name":"pageSize","value":"20"},{"name":"order","value":"asc"}])"));
    // The bearer is kept as its fingerprint: the log holds no token.
    EXPECT_EQ(recorded[0]["headerMap"]["Authorization"], "Bearer " + SecretRedaction::fingerprint(token));
    // The spaces after the colons show that the body is the text as sent, not JSON that was parsed
    // and written out again.
    EXPECT_EQ(recorded[1]["body"], "[{\"event\": \"APP_OPEN\", \"properties\": {\"distinct_id\": \"x\"}}]");
    EXPECT_EQ(recorded[2]["path"], "/not/a/route");
    // Each record keeps the status its answer went out with.
    EXPECT_EQ(recorded[0]["status"], 200);
    EXPECT_EQ(recorded[1]["status"], 200);
    EXPECT_EQ(recorded[2]["status"], 404);
    // A request refused for its token is recorded as well, as the fourth entry.
    client.Get("/instructors", service.bearer("expired-or-not-a-token"));
    EXPECT_EQ(service.recorded()[3]["status"], 401);
    EXPECT_EQ(client.Delete("/_control/requests")->status, 204);
    EXPECT_TRUE(service.recorded().empty()) << "control requests are not recorded";

    // The length of 10 is given because the last byte is a NUL, which would otherwise be taken as
    // the end of the literal. 0xff cannot occur in UTF-8, so this body is not text and has to
    // appear as bodyBase64.
    const std::string png = std::string("\x89PNG\r\n\x1a\n\xff\x00", 10);
    const auto contentType = std::string("multipart/form-data; boundary=") + kAvatarBoundary + ";charset=UTF-8";
    client.Put("/users/rider%40vexlo.test/avatars", service.bearer(token),
               multipartBody(kAvatarBoundary, "avatar", "avatar.png", "image/png", png), contentType.c_str());
    const auto upload = service.recorded()[0];
    EXPECT_EQ(upload["headerMap"]["Content-Type"], contentType) << "the multipart type is recorded as sent";
    EXPECT_TRUE(upload.contains("bodyBase64"));
}

TEST_F(ControlRoutesTest, FaultsAnswerWithStatusMalformedJsonOrADroppedConnection)
{
    addFault({{"method", "GET"}, {"path", "/instructors"}, {"status", 503}, {"times", 1}});
    auto client = service.client();
    const auto failed = client.Get("/instructors", service.bearer(token));
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 503);
    EXPECT_EQ(nlohmann::json::parse(failed->body)["status"], 503);
    EXPECT_EQ(client.Get("/instructors", service.bearer(token))->status, 200) << "the fault was for one request";

    addFault({{"path", "/classes"}, {"malformedJson", true}});
    const auto malformed = client.Get("/classes", service.bearer(token));
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->status, 200);
    // The status is 200 and yet the body does not parse, so a client that looks at the status
    // alone would miss the failure.
    EXPECT_TRUE(nlohmann::json::parse(malformed->body, nullptr, false).is_discarded());

    addFault({{"path", "/users/*"}, {"drop", true}});
    const auto dropped = client.Get("/users/rider%40vexlo.test", service.bearer(token));
    // A dropped connection gives no response at all, so there is no status to check.
    EXPECT_FALSE(dropped);

    addFault({{"path", "/api/v1.0/software/VANTOSA_IOS"}, {"status", 404}, {"body", "<html>gone</html>"}});
    const auto custom = client.Get("/api/v1.0/software/VANTOSA_IOS");
    EXPECT_EQ(custom->status, 404);
    EXPECT_EQ(custom->body, "<html>gone</html>");

    // This plays a network's sign-in page: HTML with status 200 where the client expects JSON. The
    // contentType of the fault has to reach the client unchanged.
    addFault({{"path", "/instructors"},
              {"status", 200},
              {"body", "<html>sign in to the network</html>"},
              {"contentType", "text/html"},
              {"times", 1}});
    const auto portal = client.Get("/instructors", service.bearer(token));
    ASSERT_TRUE(portal);
    EXPECT_EQ(portal->status, 200);
    EXPECT_EQ(portal->get_header_value("Content-Type"), "text/html");

    // The faults without times are still active here; the requests that follow show that deleting
    // them restores the normal answers.
    ASSERT_EQ(client.Delete("/_control/faults")->status, 204);
    EXPECT_EQ(client.Get("/classes", service.bearer(token))->status, 200);
    EXPECT_TRUE(client.Get("/users/rider%40vexlo.test", service.bearer(token)));
}

// The delay leaves the answer itself unchanged, and a fault with times 1 leaves the list once it
// is used instead of staying there with nothing left.
TEST_F(ControlRoutesTest, ADelayHoldsTheAnswerAndThenServesIt)
{
    addFault({{"path", "/instructors"}, {"delayMs", 50}, {"times", 1}});
    auto client = service.client();
    const auto res = client.Get("/instructors", service.bearer(token));
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 200);
    EXPECT_TRUE(nlohmann::json::parse(res->body).contains("instructors"));
    const auto faults = nlohmann::json::parse(client.Get("/_control/faults")->body);
    EXPECT_TRUE(faults.empty());
}

// A slow line: the body of each answer arrives whole, in many small pieces, whether the route set
// it as text (a picture, a page of classes) or serves it from a provider (a slice of the video).
TEST(ControlRoutesTrickleTest, ATrickledAnswerArrivesWholeInManyPieces)
{
    RunningService service(true);
    const std::string token = service.signIn(kRider, kRiderPassword)["access_token"];
    auto client = service.client();
    // The uuid comes from the service's own class list, so the media paths name a class that
    // exists.
    const std::string uuid = nlohmann::json::parse(
        client.Get("/classes?page=1&pageSize=1", service.bearer(token))->body)["classes"][0]["uuid"];
    struct Case {
        std::string name;
        std::string path;
        httplib::Headers headers;
    };
    std::vector<Case> cases{{"a picture", "/media/classes/" + uuid + "/thumbnail-small.png", {}},
                            {"a page of classes", "/classes", service.bearer(token)}};
    // The video case is added just when the service has a video to serve. A byte range includes
    // both ends, so 0-4095 asks for 4096 bytes.
    if (service.state().media.video())
        cases.push_back({"a slice of the video", "/media/classes/" + uuid + "/video.mp4", {{"Range", "bytes=0-4095"}}});
    for (const auto& [name, path, headers] : cases) {
        // The plain fetch comes before the fault is added and serves as the reference. With times
        // 1 the fault then applies to the next matching request alone.
        const auto whole = client.Get(path, headers);
        ASSERT_TRUE(whole) << name;
        const auto created =
            client.Post("/_control/faults",
                        nlohmann::json{{"path", path}, {"trickleMs", 300}, {"trickleUpToMs", 400}, {"times", 1}}.dump(),
                        "application/json");
        ASSERT_EQ(created->status, 201) << name << ": " << created->body;
        std::string body;
        int pieces = 0;
        // With a content receiver the client passes the body on piece by piece and does not gather
        // it in the result, hence the local string. Returning true asks for more; false would
        // cancel the transfer.
        const auto fed = client.Get(path, headers, [&](const char* data, std::size_t length) {
            body.append(data, length);
            ++pieces;
            return true;
        });
        ASSERT_TRUE(fed) << name;
        EXPECT_EQ(fed->status, whole->status) << name;
        EXPECT_EQ(fed->get_header_value("Content-Type"), whole->get_header_value("Content-Type")) << name;
        // Sending the body in pieces changes how it is delivered and must not set Content-Type a
        // second time.
        EXPECT_EQ(fed->get_header_value_count("Content-Type"), 1U) << name;
        EXPECT_EQ(body, whole->body) << name;
        EXPECT_GT(pieces, 4) << name << " came in " << pieces << " pieces";
    }
}

TEST_F(ControlRoutesTest, MalformedControlRequestsAreRefused)
{
    auto client = service.client();
    // Apart from the broken JSON and the values out of range, the bodies fail on structure: a path
    // has to begin with a slash, a fault has to do something, trickleUpToMs needs a trickleMs and
    // may not be below it, a drop leaves nothing to trickle, and a contentType needs a body.
    for (const auto& body :
         {std::string("{"), std::string("{\"path\": \"classes\", \"status\": 500}"),
          std::string("{\"path\": \"/classes\"}"), std::string("{\"path\": \"/classes\", \"status\": 42}"),
          std::string("{\"path\": \"/classes\", \"delayMs\": -1}"),
          std::string("{\"path\": \"/classes\", \"trickleMs\": 0}"),
          std::string("{\"path\": \"/classes\", \"trickleMs\": 500, \"trickleUpToMs\": 100}"),
          std::string("{\"path\": \"/classes\", \"trickleUpToMs\": 100}"),
          std::string("{\"path\": \"/classes\", \"drop\": true, \"trickleMs\": 100}"),
          std::string("{\"path\": \"/classes\", \"status\": 200, \"contentType\": \"text/html\"}")}) {
        const auto res = client.Post("/_control/faults", body, "application/json");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 400) << body;
    }
    // A negative advance is refused, so this route cannot turn the clock back.
    EXPECT_EQ(client.Post("/_control/clock", "{\"advanceSeconds\": -5}", "application/json")->status, 400);
    EXPECT_EQ(client.Put("/_control/tokens", "{\"accessTokenLifetime\": \"long\"}", "application/json")->status, 400);
}

TEST_F(ControlRoutesTest, VersionAndAnalyticsControls)
{
    auto client = service.client();
    EXPECT_EQ(nlohmann::json::parse(client.Get("/api/v1.0/software/VANTOSA_IOS")->body)["version"], "0.1.0");
    ASSERT_EQ(client.Put("/_control/version", "{\"version\": \"9.9\"}", "application/json")->status, 200);
    EXPECT_EQ(nlohmann::json::parse(client.Get("/api/v1.0/software/VANTOSA_IOS")->body)["version"], "9.9");

    // Without verbose the answer is the bare text 1; verbose=1 on the /engage request below asks
    // for a JSON object instead.
    EXPECT_EQ(
        client.Post("/track", "[{\"event\": \"A\", \"properties\": {\"token\": \"t\"}}]", "application/json")->body,
        "1");
    // This is the one /engage request in the test, so the person found in the sink below, with age
    // 30, comes from its data field.
    const auto form = client.Post(
        "/engage?verbose=1", httplib::Params{{"data", "eyIkZGlzdGluY3RfaWQiOiAidTEiLCAiJHNldCI6IHsiYWdlIjogMzB9fQ=="}});
    ASSERT_TRUE(form);
    EXPECT_EQ(nlohmann::json::parse(form->body)["status"], 1);
    EXPECT_EQ(client.Post("/track", "{\"no\": \"event\"}", "application/json")->status, 400);
    // The padding alone is 200 * 64 = 12800 bytes, well past 8192, before the form encoding makes
    // it longer.
    nlohmann::json batch = nlohmann::json::array();
    for (int i = 0; i < 200; ++i)
        batch.push_back({{"event", "BATCHED"}, {"properties", {{"index", i}, {"padding", std::string(64, 'x')}}}});
    const auto big = client.Post("/track", httplib::Params{{"data", batch.dump()}});
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 200) << "a batch larger than 8 KB as a form";
    const auto sink = nlohmann::json::parse(client.Get("/_control/analytics")->body);
    // 201 is the single event A plus the 200 of the batch; the refused body added nothing. A is at
    // index 0 because it arrived first.
    ASSERT_EQ(sink["events"].size(), 201u);
    EXPECT_EQ(sink["events"][0]["event"], "A");
    ASSERT_EQ(sink["people"].size(), 1u);
    EXPECT_EQ(sink["people"][0]["$set"]["age"], 30);
}

} // namespace
} // namespace LocalService::Testing
