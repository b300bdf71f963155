/*
 * Drives a running service over HTTP through activity uploads, bulk deletion, avatars, third-party
 * links and the consent page, and checks both the answers and what later requests show. The
 * fixture starts a service, copies the rider's record and signs in, and its helpers build an
 * activity, post it and read the history back. Tests that change the history take its total first
 * and compare against that, so the number of activities the rider starts with does not matter.
 * Addresses in answers are absolute, so the base URL is cut off before the client fetches them.
 */
#include <regex>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "support/RunningService.h"

namespace LocalService::Testing {
namespace {

// The charset parameter comes after the boundary, so the service has to end the boundary at the
// semicolon. Reading on to the end of the header would give a delimiter that the body never
// contains.
const std::string kActivityContentType =
    std::string("multipart/form-data; boundary=") + kActivityBoundary + ";charset=UTF-8";
const std::string kAvatarContentType =
    std::string("multipart/form-data; boundary=") + kAvatarBoundary + ";charset=UTF-8";

// GoogleTest builds a new fixture for each test, so each has its own service. The members are
// initialised in declaration order, which matters here: the rider lookup and the sign-in both need
// the service above them.
class UploadRoundTripTest : public ::testing::Test {
protected:
    RunningService service;
    // A copy of the stored record, taken at the start; later changes in the service do not reach
    // it. The account has to exist, since the lookup is dereferenced at once.
    UserRecord rider = *service.state().users.find(kRider);
    std::string token = service.signIn(kRider, kRiderPassword)["access_token"];

    // Builds an upload the service accepts as it stands, so a test for refusals can spoil one item
    // and know what caused the answer. The user and class identifiers go out in upper case, and
    // the caller picks the activity's own identifier.
    nlohmann::json activity(const std::string& activityUuid)
    {
        // Supplies one real class identifier; the catalogue must list at least one class.
        const auto classes = service.state().catalogue.classPage({}, {}, 1, 1);
        // The extra braces around the sample make samples an array of one object; with one level
        // fewer, the string-keyed pairs would become a single object.
        return {{"classMode", "ERG"},
                {"classType", "NORMAL"},
                {"userUuid", upperCase(rider.uuid)},
                {"userUpf", 210.0},
                {"classUuid", upperCase(classes["classes"][0]["uuid"].get<std::string>())},
                {"className", "Test ride"},
                {"classDuration", 1200000},
                {"uploadTime", 1800000000000},
                {"startTime", 1799999000000},
                {"percentAchieved", 90},
                {"powerDevice", "Trainer"},
                {"cadenceDevice", "Trainer"},
                {"softwareInfo", "0.1.0"},
                {"pulseDevice", ""},
                {"hardwareInfo", {{"os", "Linux"}, {"version", "6.1"}, {"model", ""}}},
                {"sampleTime", 1},
                {"samples", {{{"time", 0}, {"power", 200}, {"cadence", 90}, {"pulse", 130}, {"speed", 30.5}}}},
                {"calories", 310},
                {"ftpAchieved", 205},
                {"activityUuid", activityUuid}};
    }

    // Posts the text unchanged as the activity part and hands back the raw result, so the caller
    // checks for a missing answer and for the status. The %40 in the path is the encoded at sign
    // of the rider's name.
    httplib::Result upload(const std::string& json)
    {
        auto client = service.client();
        return client.Post("/users/rider%40vexlo.test/activities", service.bearer(token),
                           multipartBody(kActivityBoundary, "activity", "activity.json", "application/json", json),
                           kActivityContentType.c_str());
    }

    // Fetches the history anew on each call, so a total read after an upload or a deletion
    // reflects it.
    nlohmann::json history()
    {
        auto client = service.client();
        return nlohmann::json::parse(
            client.Get("/users/rider%40vexlo.test/activities?page=1&pageSize=50", service.bearer(token))->body);
    }
};

TEST_F(UploadRoundTripTest, AnUploadAppearsInHistoryAndItsDocumentCanBeFetched)
{
    const auto before = history()["total"].get<int>();
    // Upper case here, while the history is expected to list the identifier in lower case.
    const std::string uuid = "1F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9";
    const auto res = upload(activity(uuid).dump());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 201) << res->body;
    const std::string file = nlohmann::json::parse(res->body)["uploadedFile"];
    EXPECT_TRUE(file.starts_with(service.baseUrl() + "/"));

    const auto after = history();
    EXPECT_EQ(after["total"].get<int>(), before + 1);
    const auto& newest = after["activities"][0];
    EXPECT_EQ(newest["activityUuid"], lowerCase(uuid));
    EXPECT_EQ(newest["activityUrl"], file);
    for (const char* key :
         {"activityUuid", "activityUrl", "classDuration", "classUuid", "startTime", "uploadTime", "userUuid"})
        EXPECT_TRUE(newest.contains(key)) << key;

    auto client = service.client();
    // Dropping the base URL leaves the path the client needs. No bearer header goes along, so the
    // document has to be readable without a token.
    const auto document = client.Get(file.substr(service.baseUrl().size()));
    ASSERT_TRUE(document);
    ASSERT_EQ(document->status, 200);
    const auto body = nlohmann::json::parse(document->body);
    EXPECT_EQ(body["samples"][0]["power"], 200);
    // The upload carries no dezedozClass, so the service has to add the class with its blocks
    // itself.
    EXPECT_TRUE(body["dezedozClass"]["blocks"].is_array());

    // A retry of the same activity replaces it instead of adding a second one.
    ASSERT_EQ(upload(activity(uuid).dump())->status, 201);
    EXPECT_EQ(history()["total"].get<int>(), before + 1);

    // Bulk delete as the client sends it: each identifier in lower and in upper case.
    const nlohmann::json uuids = {{"uuids", {lowerCase(uuid), uuid}}};
    // Both spellings name the one stored activity. The request must still succeed as a whole, and
    // the total drops by one, from before + 1 to before.
    const auto deleted = client.Post("/users/rider%40vexlo.test/activities/bulk-delete", service.bearer(token),
                                     uuids.dump(), "application/json; charset=UTF-8");
    ASSERT_TRUE(deleted);
    EXPECT_EQ(deleted->status, 204);
    EXPECT_EQ(history()["total"].get<int>(), before);
    // Deleting the activity must also take its document away, not just the history entry.
    EXPECT_EQ(client.Get(file.substr(service.baseUrl().size()))->status, 404);
}

TEST_F(UploadRoundTripTest, BadUploadsAreRefusedAndKeepNothing)
{
    const auto before = history()["total"].get<int>();
    auto missingStart = activity("2F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9");
    missingStart.erase("startTime");
    auto otherRider = activity("3F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9");
    // The token belongs to kRider, so naming another existing rider as the owner has to give 403
    // rather than 400.
    otherRider["userUuid"] = service.state().users.find(kNewRider)->uuid;
    auto wide = activity("4F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9");
    // A number of the right type but outside the accepted range; the valid activity has 90 here.
    wide["percentAchieved"] = 300;
    struct Case {
        std::string body;
        std::string contentType;
        int status;
    };
    // In order: broken JSON, a missing item, another rider's identifier, a value out of range, a
    // part with the wrong name, a body with no closing boundary, and a body that is not multipart.
    // The last one holds a valid activity, so its 415 has to come from the content type.
    const std::vector<Case> cases{
        {multipartBody(kActivityBoundary, "activity", "activity.json", "application/json", "{oops"),
         kActivityContentType, 400},
        {multipartBody(kActivityBoundary, "activity", "activity.json", "application/json", missingStart.dump()),
         kActivityContentType, 400},
        {multipartBody(kActivityBoundary, "activity", "activity.json", "application/json", otherRider.dump()),
         kActivityContentType, 403},
        {multipartBody(kActivityBoundary, "activity", "activity.json", "application/json", wide.dump()),
         kActivityContentType, 400},
        {multipartBody(kActivityBoundary, "other", "x.json", "application/json", "{}"), kActivityContentType, 400},
        {"--" + std::string(kActivityBoundary) + "\r\nno end", kActivityContentType, 400},
        {activity("5F2E3D4C-5B6A-4978-8695-A4B3C2D1E0F9").dump(), "application/json", 415},
    };
    auto client = service.client();
    for (const auto& c : cases) {
        const auto res =
            client.Post("/users/rider%40vexlo.test/activities", service.bearer(token), c.body, c.contentType.c_str());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status) << res->body;
        // Parsing throws on a body that is not JSON, so a refusal with an empty or plain-text body
        // fails here too.
        EXPECT_TRUE(nlohmann::json::parse(res->body).contains("message"));
    }
    EXPECT_EQ(history()["total"].get<int>(), before);
    // The list holds a number where identifiers are strings, which must give 400 rather than be
    // skipped.
    const auto badDelete = client.Post("/users/rider%40vexlo.test/activities/bulk-delete", service.bearer(token),
                                       "{\"uuids\": [1]}", "application/json");
    EXPECT_EQ(badDelete->status, 400);
}

TEST_F(UploadRoundTripTest, TheFixtureRidersAvatarIsAFullAddressTheServiceServes)
{
    auto client = service.client();
    const auto profile = nlohmann::json::parse(client.Get("/users/rider%40vexlo.test", service.bearer(token))->body);
    // A missing avatarUrl becomes an empty string, so the check below fails with its message
    // instead of throwing.
    const std::string url = profile.value("avatarUrl", "");
    ASSERT_TRUE(url.starts_with(service.baseUrl() + "/media/riders/" + rider.uuid + "/")) << url;
    const auto picture = client.Get(url.substr(service.baseUrl().size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    // A PNG starts with the byte 0x89 and then the letters PNG. The hexadecimal escape ends at the
    // P, which is no hexadecimal digit.
    EXPECT_TRUE(picture->body.starts_with("\x89PNG"));
    EXPECT_EQ(client.Get("/media/riders/00000000-0000-0000-0000-000000000000/avatar.png")->status, 404);
    EXPECT_EQ(client.Get("/media/riders/rider%40vexlo.test/avatar.png")->status, 404) << "by identifier only";
}

TEST_F(UploadRoundTripTest, AvatarUploadAnswersItsUrlAndTheProfileKeepsIt)
{
    // The eight-byte PNG signature and 64 filler bytes, 72 in all. This is not a complete picture,
    // so the upload can succeed only if the service does not insist on decoding it.
    const std::string png = std::string("\x89PNG\r\n\x1a\n", 8) + std::string(64, '\x01');
    auto client = service.client();
    const auto res = client.Put("/users/rider%40vexlo.test/avatars", service.bearer(token),
                                multipartBody(kAvatarBoundary, "avatar", "avatar.png", "image/png", png),
                                kAvatarContentType.c_str());
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200) << res->body;
    const std::string url = nlohmann::json::parse(res->body)["avatarUrl"];
    const auto picture = client.Get(url.substr(service.baseUrl().size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->body, png);
    const auto profile = nlohmann::json::parse(client.Get("/users/rider%40vexlo.test", service.bearer(token))->body);
    EXPECT_EQ(profile["avatarUrl"], url);

    // The part still claims to be image/png, so the 415 has to come from looking at the content,
    // not at the declared type or file name.
    const auto notPicture = client.Put(
        "/users/rider%40vexlo.test/avatars", service.bearer(token),
        multipartBody(kAvatarBoundary, "avatar", "avatar.png", "image/png", "plain text"), kAvatarContentType.c_str());
    EXPECT_EQ(notPicture->status, 415);
}

TEST_F(UploadRoundTripTest, ThirdPartyLinksFollowConnectAndDisconnect)
{
    auto client = service.client();
    const std::string base = "/users/" + rider.uuid + "/thirdparties";
    // Asks the service again on each use, so every comparison sees the links as they stand at that
    // moment.
    auto status = [&] { return nlohmann::json::parse(client.Get(base, service.bearer(token))->body); };
    EXPECT_EQ(status(), nlohmann::json({"GARMIN"}));
    // The same body serves the unknown provider below, so that 404 depends on the name alone. An
    // empty redirectUri is accepted.
    const nlohmann::json connect = {{"code", "abc123"}, {"redirectUri", ""}};
    EXPECT_EQ(
        client.Post(base + "/STRAVA", service.bearer(token), connect.dump(), "application/json; charset=UTF-8")->status,
        204);
    // Arrays compare element by element, so the order counts as well as the names.
    EXPECT_EQ(status(), nlohmann::json({"GARMIN", "STRAVA"}));
    EXPECT_EQ(client.Delete(base + "/GARMIN", service.bearer(token))->status, 204);
    EXPECT_EQ(status(), nlohmann::json({"STRAVA"}));
    EXPECT_EQ(client.Post(base + "/TRAINING_PEAKS", service.bearer(token), connect.dump(), "application/json")->status,
              404);
    EXPECT_EQ(client.Post(base + "/STRAVA", service.bearer(token), "{\"code\": \"\"}", "application/json")->status,
              400);
    // A valid token gives no access to another rider's links.
    EXPECT_EQ(
        client.Get("/users/" + service.state().users.find(kNewRider)->uuid + "/thirdparties", service.bearer(token))
            ->status,
        403);

    // Passing the decision in the query skips the page and gives the redirect at once. The client
    // does not follow redirects by default, so the 302 and its Location can be read here.
    const auto page = client.Get(
        "/oauth/mobile/authorize?response_type=code&client_id=1234&redirect_uri=vexlofitness://www.vexlo.test"
        "&approval_prompt=force&scope=read_all&decision=authorize");
    ASSERT_TRUE(page);
    EXPECT_EQ(page->status, 302);
    EXPECT_TRUE(page->get_header_value("Location").starts_with("vexlofitness://www.vexlo.test?code="));

    // The state a%2Bb%20c stands for a+b c. It has to return as the last item of the callback,
    // whether the rider agreed or refused.
    for (const std::string decision : {"authorize", "deny"}) {
        const auto withState =
            client.Get("/oauth/mobile/authorize?response_type=code&client_id=1234"
                       "&redirect_uri=vexlofitness://www.vexlo.test&scope=read_all&state=a%2Bb%20c&decision=" +
                       decision);
        ASSERT_TRUE(withState);
        EXPECT_EQ(withState->status, 302);
        // The client library hands the Location header over percent-decoded.
        EXPECT_TRUE(withState->get_header_value("Location").ends_with("&state=a+b c"))
            << withState->get_header_value("Location");
    }
}

// The consent page's buttons submit a form that carries the request's own items back, as a browser
// sends it: each pressed button reaches the callback with its decision and the client's state.
TEST_F(UploadRoundTripTest, TheConsentPagesButtonsSubmitTheRequestBack)
{
    auto client = service.client();
    // With no decision in the query the answer is the page itself, hence 200. The state decodes to
    // a double quote, a closing angle bracket, a b tag and then a+b c, which would break out of
    // the value attribute if it were written unescaped.
    const auto page = client.Get("/oauth/mobile/authorize?response_type=code&client_id=1234"
                                 "&redirect_uri=vexlofitness://www.vexlo.test&scope=read_all"
                                 "&state=%22%3E%3Cb%3Ea%2Bb%20c");
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200);
    EXPECT_NE(page->body.find("<form method=\"get\" action=\"authorize\">"), std::string::npos) << page->body;
    // Outside text stays text inside the page.
    EXPECT_EQ(page->body.find("\"><b>"), std::string::npos) << page->body;

    std::string query;
    // Expects type, name and value in this order; an input written otherwise is passed over. A
    // value can stop at the next quote because quotes inside it are escaped. The re delimiter is
    // needed as the pattern itself contains a closing parenthesis followed by a quote.
    const std::regex hidden(R"re(<input type="hidden" name="([^"]*)" value="([^"]*)">)re");
    for (auto it = std::sregex_iterator(page->body.begin(), page->body.end(), hidden); it != std::sregex_iterator();
         ++it) {
        const auto unescaped = [](std::string text) {
            // The ampersand entity comes last: replaced first, an escaped ampersand followed by
            // lt; would become a second entity and be decoded twice.
            for (const auto& [entity, character] :
                 {std::pair{"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&#39;", "'"}, {"&amp;", "&"}}) {
                // The search resumes after the replacement, so the new character is never taken as
                // the start of another entity.
                for (auto at = text.find(entity); at != std::string::npos; at = text.find(entity, at + 1))
                    text.replace(at, std::string_view(entity).size(), character);
            }
            return text;
        };
        // Encodes again as a form would, so a plus sign travels as %2B and is not read as a space.
        // Each item ends in an ampersand, which lets decision follow directly.
        query += httplib::detail::encode_query_param(unescaped((*it)[1])) + "=" +
                 httplib::detail::encode_query_param(unescaped((*it)[2])) + "&";
    }

    struct Case {
        std::string decision;
        std::string callbackStart;
    };
    for (const auto& [decision, callbackStart] :
         {Case{"authorize", "vexlofitness://www.vexlo.test?code="}, {"deny", "vexlofitness://www.vexlo.test?error="}}) {
        const auto submitted = client.Get("/oauth/mobile/authorize?" + query + "decision=" + decision);
        ASSERT_TRUE(submitted) << decision;
        EXPECT_EQ(submitted->status, 302) << decision;
        const auto location = submitted->get_header_value("Location");
        EXPECT_TRUE(location.starts_with(callbackStart)) << location;
        // The state has now been decoded, escaped into the page, read back and encoded again, and
        // must still equal what the client first sent.
        EXPECT_TRUE(location.ends_with("&state=\"><b>a+b c")) << location;
    }
}

} // namespace
} // namespace LocalService::Testing
