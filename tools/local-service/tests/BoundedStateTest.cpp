/*
 * Checks that what the service keeps stays bounded: the request log by count and body size,
 * avatars by one per rider, sessions by the lifetimes of their tokens. Each test fills one of
 * these past its limit through the ordinary routes, then reads the outcome back through the
 * control routes. Expiry is reached by moving the service's clock, so the session test does not
 * wait for real time to pass.
 */
#include <gtest/gtest.h>

#include "support/RunningService.h"

namespace LocalService::Testing {
namespace {

class BoundedStateTest : public ::testing::Test {
protected:
    RunningService service;

    nlohmann::json status()
    {
        auto client = service.client();
        return nlohmann::json::parse(client.Get("/_control/status")->body);
    }
};

// Of 1010 requests numbered 0 to 1009 the log keeps 1000, so 0 to 9 are gone and the first one
// left is i=10.
TEST_F(BoundedStateTest, TheRequestLogKeepsTheLastRequestsAndCutsLargeBodies)
{
    auto client = service.client();
    for (int i = 0; i < 1010; ++i)
        ASSERT_TRUE(client.Get("/api/v1.0/software/VANTOSA_IOS?i=" + std::to_string(i)));
    auto recorded = service.recorded();
    ASSERT_EQ(recorded.size(), 1000u);
    EXPECT_EQ(recorded.front()["target"], "/api/v1.0/software/VANTOSA_IOS?i=10") << "the oldest go first";
    EXPECT_EQ(recorded.back()["target"], "/api/v1.0/software/VANTOSA_IOS?i=1009");

    struct Case {
        std::string body;
        bool truncated;
    };
    // The limit is 1 MB a body. The second case is 1048577 bytes long, and a cut at 1048576 would
    // fall between the two bytes of the last character, so text kept as valid UTF-8 has to end one
    // byte sooner. Exactly 1 MB is kept whole.
    const std::vector<Case> cases{
        {std::string(3 * 1024 * 1024, 'a'), true},
        {std::string(1024 * 1024 - 1, 'a') + "\xc3\xa9", true}, // the cut does not split the last character
        {std::string(1024 * 1024, 'b'), false},
        {std::string(2 * 1024 * 1024, '\0'), true},
    };
    for (const auto& c : cases) {
        // The log is emptied first so that entry 0 is this case's request.
        ASSERT_EQ(client.Delete("/_control/requests")->status, 204);
        client.Post("/track", c.body, "application/json");
        recorded = service.recorded();
        ASSERT_EQ(recorded.size(), 1u);
        const auto& entry = recorded[0];
        EXPECT_EQ(entry.value("bodyTruncated", false), c.truncated) << c.body.size();
        if (!c.truncated) {
            EXPECT_EQ(entry["body"], c.body);
            continue;
        }
        // bodySize gives the length that was sent, not the length kept.
        EXPECT_EQ(entry["bodySize"], c.body.size());
        if (entry.contains("body")) {
            const std::string kept = entry["body"];
            EXPECT_LE(kept.size(), 1024u * 1024u);
            EXPECT_TRUE(c.body.starts_with(kept));
        } else {
            EXPECT_TRUE(entry["bodyBase64"].is_string());
        }
    }
}

TEST_F(BoundedStateTest, ANewAvatarReplacesTheRidersPreviousOne)
{
    const std::string token = service.signIn(kRider, kRiderPassword)["access_token"];
    auto client = service.client();
    const auto contentType = std::string("multipart/form-data; boundary=") + kAvatarBoundary;
    std::vector<std::string> urls;
    // The fill byte differs each round, so these are three distinct pictures rather than one
    // upload repeated.
    for (int i = 0; i < 3; ++i) {
        const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(1000, char('a' + i));
        const auto res =
            client.Put("/users/rider%40vexlo.test/avatars", service.bearer(token),
                       multipartBody(kAvatarBoundary, "avatar", "avatar.png", "image/png", png), contentType.c_str());
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200) << res->body;
        urls.push_back(nlohmann::json::parse(res->body)["avatarUrl"]);
    }
    // avatarUrl is absolute, so the base URL is cut off to get the path the client needs.
    for (std::size_t i = 0; i < urls.size(); ++i)
        EXPECT_EQ(client.Get(urls[i].substr(service.baseUrl().size()))->status, i + 1 == urls.size() ? 200 : 404)
            << urls[i];
    EXPECT_EQ(status()["avatars"], 1);
}

TEST_F(BoundedStateTest, SessionsAreForgottenOnceEverythingOfThemHasExpired)
{
    std::vector<nlohmann::json> answers;
    for (int i = 0; i < 5; ++i)
        answers.push_back(service.signIn(kRider, kRiderPassword));
    auto client = service.client();
    httplib::Params logout{{"client_id", "vexlo-fitness"}, {"refresh_token", answers[0]["refresh_token"]}};
    ASSERT_EQ(client.Post("/auth/realms/vexlo/protocol/openid-connect/logout", logout)->status, 204);
    EXPECT_EQ(status()["sessions"], 5) << "an ended session is kept while its access tokens live";

    // Past the access (300 s) and refresh (1800 s) lifetimes.
    ASSERT_EQ(client.Post("/_control/clock", R"({"advanceSeconds": 1801})", "application/json")->status, 200);
    // This session begins after the clock has moved, so a count of 1 means that the five older
    // ones are gone.
    const auto fresh = service.signIn(kRider, kRiderPassword);
    EXPECT_EQ(status()["sessions"], 1);
    EXPECT_EQ(client.Get("/users/rider%40vexlo.test", service.bearer(fresh["access_token"]))->status, 200);
    // answers[1] was not logged out, so its refusal comes from expiry and not from the logout
    // above.
    httplib::Params refresh{{"grant_type", "refresh_token"},
                            {"client_id", "vexlo-fitness"},
                            {"refresh_token", answers[1]["refresh_token"]}};
    EXPECT_EQ(client.Post("/auth/realms/vexlo/protocol/openid-connect/token", refresh)->status, 400);
}

} // namespace
} // namespace LocalService::Testing
