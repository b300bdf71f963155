/*
 * Exercises the training routes of a running service over HTTP: class lists with paging, filters
 * and sorting, user and instructor data, class documents and media. The fixture starts a service
 * and signs the rider in, and getJson sends that rider's token with each request it makes. Many
 * expectations rest on the loaded catalogue, such as its size, its levels and its durations, so a
 * change to the fixtures can fail tests here although the routes still work.
 */
#include <set>

#include <gtest/gtest.h>

#include "support/RunningService.h"

namespace LocalService::Testing {
namespace {

// GoogleTest builds a new fixture object for each test, so each one gets its own service and
// token. `service` must stay declared before `token`, whose initializer already sends a request to
// it.
class TrainingRoutesTest : public ::testing::Test {
protected:
    RunningService service;
    std::string token = service.signIn(kRider, kRiderPassword)["access_token"];

    // Uses EXPECT because ASSERT cannot be used in a function that returns a value. Without an
    // answer it records the failure and returns null; a body that is not JSON makes parse throw,
    // which fails the test.
    nlohmann::json getJson(const std::string& path, int expectedStatus = 200)
    {
        auto client = service.client();
        const auto res = client.Get(path, service.bearer(token));
        EXPECT_TRUE(res) << path;
        if (!res)
            return {};
        EXPECT_EQ(res->status, expectedStatus) << path << " " << res->body;
        return nlohmann::json::parse(res->body);
    }
};

// Checks types and not just presence, because a client that decodes into fixed types rejects a
// number sent as text. is_number_integer also refuses 20.0.
void expectShortClass(const nlohmann::json& c)
{
    for (const char* key : {"uuid", "title", "bigThumbnailUrl", "jsonUrl", "language", "polyline", "smallThumbnailUrl"})
        EXPECT_TRUE(c[key].is_string()) << key;
    for (const char* key : {"duration", "indexOrder", "level"})
        EXPECT_TRUE(c[key].is_number_integer()) << key;
    EXPECT_TRUE(c["enabled"].is_boolean());
    EXPECT_TRUE(c["instructor"]["uuid"].is_string());
    EXPECT_TRUE(c["instructor"]["name"].is_string());
}

TEST_F(TrainingRoutesTest, EachRouteAnswersTheShapeItsClientDecodes)
{
    struct Case {
        std::string path;
        std::vector<std::string> keys;
    };
    // Some routes name the user by uuid and others by email, so the uuid is looked up in the
    // service's state. The email appears both as "%40" and as a plain "@", and both must work.
    const auto rider = service.state().users.find(kRider);
    ASSERT_TRUE(rider);
    const std::vector<Case> cases{
        {"/classes?page=1&pageSize=20", {"total", "page", "pageSize", "classes"}},
        {"/users/" + rider->uuid + "/classes/suggested?limit=5&ignoredLastDone=1", {"total", "classes"}},
        {"/instructors", {"total", "instructors"}},
        {"/users/rider%40vexlo.test/activities?page=1&pageSize=50", {"total", "page", "pageSize", "activities"}},
        {"/users/rider@vexlo.test/activities", {"total", "activities"}},
        {"/users/rider@vexlo.test", {"uuid", "username", "weightUnit", "gender", "hrMax", "weight", "ftp", "ftpType"}},
        {"/users/" + rider->uuid + "/thirdparties", {}},
        {"/api/v1.0/software/VANTOSA_IOS", {"version"}},
        {"/legal/legal.json", {"privacy", "generalConditions"}},
    };
    for (const auto& c : cases) {
        const auto body = getJson(c.path);
        for (const auto& key : c.keys)
            EXPECT_TRUE(body.contains(key)) << c.path << " lacks " << key;
    }
    EXPECT_TRUE(getJson("/users/" + rider->uuid + "/thirdparties").is_array());
    const auto page = getJson("/classes?pageSize=100");
    for (const auto& c : page["classes"])
        expectShortClass(c);
    const auto suggested = getJson("/users/" + rider->uuid + "/classes/suggested");
    EXPECT_FALSE(suggested["classes"].empty());
    for (const auto& c : suggested["classes"])
        expectShortClass(c);
}

TEST_F(TrainingRoutesTest, PagesCountTheFilteredTotal)
{
    const auto all = getJson("/classes?page=1&pageSize=20");
    EXPECT_GE(all["total"].get<int>(), 40);
    EXPECT_EQ(all["classes"].size(), 20u);
    const auto last = getJson("/classes?page=3&pageSize=20");
    // Page 3 skips 40 classes, so a total of 45 would leave 5 here. This holds for totals from 40
    // to 60; with more, the page would stop at 20 and the expectation would have to change.
    EXPECT_EQ(last["classes"].size(), all["total"].get<std::size_t>() - 40);

    const auto easy = getJson("/classes?page=1&pageSize=100&levels=0");
    ASSERT_GT(easy["total"].get<int>(), 0);
    // Strictly fewer, so the total must be counted after filtering, and the catalogue needs at
    // least one class of another level.
    EXPECT_LT(easy["total"].get<int>(), all["total"].get<int>());
    // The page is large enough for all the matches, so the total and the number of classes sent
    // must agree.
    EXPECT_EQ(easy["classes"].size(), easy["total"].get<std::size_t>());
    for (const auto& c : easy["classes"])
        EXPECT_EQ(c["level"], 0);
}

TEST_F(TrainingRoutesTest, FiltersAndSortFollowTheQueryItems)
{
    struct Case {
        std::string query;
        std::function<bool(const nlohmann::json&)> holds;
    };
    const auto instructor = getJson("/instructors")["instructors"][1]["uuid"].get<std::string>();
    // "%20" puts a space after the comma, which the service has to ignore. A single duration
    // stands for a span of 300000 ms either way, so 1200000 admits 900000 to 1500000; with two
    // listed, only those exact values may come back. The predicates that return true just check
    // that the query is accepted and finds something, as with filters left empty.
    const std::vector<Case> cases{
        {"levels=1,%203", [](const nlohmann::json& c) { return c["level"] == 1 || c["level"] == 3; }},
        {"languages=es", [](const nlohmann::json& c) { return c["language"] == "ES"; }},
        {"languages=en,%20es", [](const nlohmann::json&) { return true; }},
        {"durations=1200000",
         [](const nlohmann::json& c) { return c["duration"] >= 900000 && c["duration"] <= 1500000; }},
        {"durations=1200000,%202700000",
         [](const nlohmann::json& c) { return c["duration"] == 1200000 || c["duration"] == 2700000; }},
        {"instructorUuids=" + instructor,
         [&](const nlohmann::json& c) { return c["instructor"]["uuid"] == instructor; }},
        {"classType=FTP", [](const nlohmann::json& c) { return c["classType"] == "FTP"; }},
        {"levels=&languages=&durations=&instructorUuids=", [](const nlohmann::json&) { return true; }},
    };
    for (const auto& c : cases) {
        const auto page = getJson("/classes?page=1&pageSize=200&" + c.query);
        // Without this check a filter that matched nothing would pass, as the loop below would
        // have no item to test.
        EXPECT_GT(page["classes"].size(), 0u) << c.query;
        for (const auto& item : page["classes"])
            EXPECT_TRUE(c.holds(item)) << c.query << ": " << item["title"];
    }

    // Comparing each title with the one before it proves the whole order. Titles are compared in
    // lower case, and equal neighbours are allowed.
    const auto byTitle = getJson("/classes?page=1&pageSize=200&sortBy=title&order=desc")["classes"];
    for (std::size_t i = 1; i < byTitle.size(); ++i)
        EXPECT_GE(lowerCase(byTitle[i - 1]["title"].get<std::string>()),
                  lowerCase(byTitle[i]["title"].get<std::string>()));
    const auto byInstructor = getJson("/classes?page=1&pageSize=200&sortBy=instructor.name&order=asc")["classes"];
    for (std::size_t i = 1; i < byInstructor.size(); ++i)
        EXPECT_LE(byInstructor[i - 1]["instructor"]["name"].get<std::string>(),
                  byInstructor[i]["instructor"]["name"].get<std::string>());
    const auto byDefault = getJson("/classes?page=1&pageSize=200")["classes"];
    // Strictly less, so the default order also requires that no two classes share an indexOrder.
    for (std::size_t i = 1; i < byDefault.size(); ++i)
        EXPECT_LT(byDefault[i - 1]["indexOrder"], byDefault[i]["indexOrder"]);
}

TEST_F(TrainingRoutesTest, BadQueriesAndMissingTokensAreClearErrors)
{
    struct Case {
        std::string path;
        bool withToken;
        int status;
    };
    const std::vector<Case> cases{
        {"/classes?page=0", true, 400},
        {"/classes?pageSize=abc", true, 400},
        {"/classes?levels=7", true, 400},
        {"/classes?instructorUuids=nope", true, 400},
        {"/classes?sortBy=colour", true, 400},
        {"/classes?order=up", true, 400},
        {"/classes", false, 401},
        {"/instructors", false, 401},
        {"/users/new@vexlo.test", true, 403},
        {"/users/new@vexlo.test/activities", true, 403},
        {"/users/nobody@vexlo.test", true, 404},
        {"/files/classes/00000000-0000-4000-8000-000000000000.json", true, 404},
        {"/no/such/route", true, 404},
    };
    for (const auto& c : cases) {
        auto client = service.client();
        const auto res = c.withToken ? client.Get(c.path, service.bearer(token)) : client.Get(c.path);
        ASSERT_TRUE(res) << c.path;
        EXPECT_EQ(res->status, c.status) << c.path;
        // Parsed without exceptions so that an answer in plain text or HTML fails with its path
        // and body in the message.
        const auto body = nlohmann::json::parse(res->body, nullptr, false);
        ASSERT_TRUE(body.is_object()) << c.path << ": " << res->body;
        // The body repeats the HTTP status, and the two must not differ.
        EXPECT_EQ(body["status"], c.status) << c.path;
        EXPECT_TRUE(body["message"].is_string()) << c.path;
    }
    auto client = service.client();
    // Replaces the last four characters and keeps the length, so the service must check the token
    // to its end and not just its form.
    const auto forged = client.Get("/classes", service.bearer(token.substr(0, token.size() - 4) + "AAAA"));
    ASSERT_TRUE(forged);
    EXPECT_EQ(forged->status, 401);
}

TEST_F(TrainingRoutesTest, ClassDocumentIsTheFullRecordWithBlocks)
{
    const auto listed = getJson("/classes?page=1&pageSize=1")["classes"][0];
    auto client = service.client();
    const std::string jsonUrl = listed["jsonUrl"];
    // The address in the list is absolute while the client takes a path. This must hold before the
    // base is cut off by length, or the remainder would be meaningless.
    ASSERT_TRUE(jsonUrl.starts_with(service.baseUrl()));
    const auto res = client.Get(jsonUrl.substr(service.baseUrl().size())); // no token: documents are public by URL
    ASSERT_TRUE(res);
    ASSERT_EQ(res->status, 200);
    const auto full = nlohmann::json::parse(res->body);
    for (const char* key :
         {"uuid", "smallThumbnailUrl", "jsonUrl", "videoUrl", "title", "language", "polyline", "classType"})
        EXPECT_TRUE(full[key].is_string()) << key;
    for (const char* key : {"level", "duration", "indexOrder", "trainingType"})
        EXPECT_TRUE(full[key].is_number_integer()) << key;
    EXPECT_TRUE(full["tss"].is_number());
    ASSERT_FALSE(full["blocks"].empty());
    // Summed as 64-bit milliseconds; the blocks must fill the class exactly, without gap or
    // excess.
    std::int64_t total = 0;
    for (const auto& block : full["blocks"]) {
        for (const char* range : {"power", "cadence", "pulse"}) {
            EXPECT_TRUE(block[range]["min"].is_number_integer());
            EXPECT_LE(block[range]["min"].get<int>(), block[range]["max"].get<int>());
        }
        EXPECT_GE(block["zone"].get<int>(), 1);
        EXPECT_LE(block["zone"].get<int>(), 5);
        total += block["duration"].get<std::int64_t>();
    }
    EXPECT_EQ(total, full["duration"].get<std::int64_t>());
}

TEST_F(TrainingRoutesTest, TheCatalogueCoversEveryFilterValue)
{
    // The sets below only see this one page, so the catalogue has to fit in 200 classes for the
    // check to cover all of it.
    const auto classes = getJson("/classes?page=1&pageSize=200")["classes"];
    std::set<int> levels;
    std::set<std::string> languages;
    std::set<std::int64_t> durations;
    std::set<std::string> kinds;
    for (const auto& c : classes) {
        levels.insert(c["level"].get<int>());
        languages.insert(c["language"].get<std::string>());
        durations.insert(c["duration"].get<std::int64_t>());
        kinds.insert(c["classType"].get<std::string>());
    }
    // Levels, languages and kinds are compared as whole sets, so a new value in the fixtures fails
    // here until it is added. Durations only have to include the three listed, and others may
    // exist.
    EXPECT_EQ(levels, (std::set<int>{0, 1, 2, 3}));
    EXPECT_EQ(languages, (std::set<std::string>{"EN", "ES"}));
    // The catalogue holds milliseconds: 20 minutes are 20 * 60000 = 1200000.
    for (const std::int64_t minutes : {20, 30, 45})
        EXPECT_TRUE(durations.contains(minutes * 60000)) << minutes;
    EXPECT_EQ(kinds, (std::set<std::string>{"NORMAL", "TUTORIAL", "FTP"}));
    EXPECT_GE(getJson("/instructors")["total"].get<int>(), 4);
}

TEST_F(TrainingRoutesTest, MediaIsServedWithRanges)
{
    // A second service, started with media, beside the fixture's own. The class is picked from the
    // fixture's service and requested from this one, which works because both list the same
    // classes.
    RunningService withMedia(true);
    const auto available = withMedia.state().media.video();
    const auto page = getJson("/classes?page=1&pageSize=1");
    const std::string uuid = page["classes"][0]["uuid"];
    auto client = withMedia.client();
    // Without a video the route must still answer 404, and this is checked before the skip;
    // nothing after it runs, the images included.
    if (!available) {
        const auto res = client.Get("/media/classes/" + uuid + "/video.mp4");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        GTEST_SKIP() << "no video: " << withMedia.state().media.unavailableReason();
    }
    // Both ends of a range are included, so 0-1023 is 1024 bytes.
    const auto res = client.Get("/media/classes/" + uuid + "/video.mp4", {{"Range", "bytes=0-1023"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 206);
    EXPECT_EQ(res->body.size(), 1024u);
    EXPECT_EQ(res->get_header_value("Content-Range"), "bytes 0-1023/" + std::to_string(available->size()));
    // An MP4 file starts with a four-byte box size followed by the box type, hence offset 4.
    EXPECT_EQ(res->body.substr(4, 4), "ftyp");
    const auto tail = client.Get("/media/classes/" + uuid + "/video.mp4", {{"Range", "bytes=-16"}});
    ASSERT_TRUE(tail);
    EXPECT_EQ(tail->body, available->substr(available->size() - 16));

    const auto thumbnail = client.Get("/media/classes/" + uuid + "/thumbnail-small.png");
    ASSERT_TRUE(thumbnail);
    EXPECT_EQ(thumbnail->status, 200);
    // The first four bytes of the PNG signature. The hexadecimal escape ends at "P", which is not
    // a hexadecimal digit.
    EXPECT_TRUE(thumbnail->body.starts_with("\x89PNG"));
    const std::string avatar = page["classes"][0]["instructor"]["avatarUrl"];
    // The avatar address begins with the base of the fixture's service, so that base is cut off
    // and the remaining path is requested from the service with media.
    const auto picture = client.Get(avatar.substr(service.baseUrl().size()));
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->status, 200);
    EXPECT_EQ(picture->get_header_value("Content-Type"), "image/png");
}

TEST_F(TrainingRoutesTest, WithoutMediaVideosAnswerNotFoundWithAReason)
{
    const std::string uuid = getJson("/classes?page=1&pageSize=1")["classes"][0]["uuid"];
    auto client = service.client();
    // The fixture's service runs without media. The Range header is sent on purpose: the missing
    // video must give 404, not 206 or 416.
    const auto res = client.Get("/media/classes/" + uuid + "/video.mp4", {{"Range", "bytes=0-9"}});
    ASSERT_TRUE(res);
    EXPECT_EQ(res->status, 404);
    const auto body = nlohmann::json::parse(res->body); // a Range must not cut the error body
    // Looks for a phrase only, so the rest of the wording can change as long as the reader learns
    // that media is off.
    EXPECT_NE(body["description"].get<std::string>().find("switched off"), std::string::npos);
}

} // namespace
} // namespace LocalService::Testing
